#pragma once
// "Just a moment": shown modally at the first activation while the MP3
// device is opened once, so the slow first open happens here and not at
// the user's first play. It closes itself.

#include <QDialog>
#include <QTimer>
#include <functional>

class WarmUpWindow : public QDialog
{
    Q_OBJECT
public:
    // warmUp opens the device; it runs once, on the second tick after the window is shown.
    explicit WarmUpWindow(std::function<void()> warmUp, QWidget *parent = nullptr);

    int countdown() const { return m_countdown; }
    bool warmedUp() const { return m_warmedUp; }
    void tick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::function<void()> m_warmUp;
    QTimer m_timer;
    int m_countdown = 3;
    bool m_warmedUp = false;
};

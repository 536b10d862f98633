#pragma once
// The welcome window `FirsttimeForm`, offered shortly after start while
// "Show splash screen" is checked. Its result says what comes next.

#include <QDialog>
#include <QPixmap>

class QPushButton;

class WelcomeWindow : public QDialog
{
    Q_OBJECT
public:
    enum Result {
        Cancel = QDialog::Rejected, // the frame's close button: offered again next time
        Yes = 2,                    // "Tell me about it": the help window follows
        Close = 3,                  // "Let's do this!" or Esc: not offered again
    };

    explicit WelcomeWindow(const QString &programFolder, QWidget *parent = nullptr);

    QPushButton *tellMeButton() const { return m_tellMe; }
    QPushButton *letsDoButton() const { return m_letsDo; }
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPixmap m_background;
    QPushButton *m_tellMe = nullptr;
    QPushButton *m_letsDo = nullptr;
};

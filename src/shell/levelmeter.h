#pragma once
// A small bar on the recording indicator showing the input level, so the
// user sees at once whether the microphone hears anything.

#include <QWidget>

class LevelMeter : public QWidget
{
    Q_OBJECT
public:
    explicit LevelMeter(QWidget *parent = nullptr);
    double level() const { return m_level; }
    void setLevel(double level);
    // How far the bar reaches, 0 to 100.
    int percent() const;
    QSize sizeHint() const override { return {120, 6}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_level = 0;
};

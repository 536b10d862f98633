#include "shell/levelmeter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

LevelMeter::LevelMeter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inputLevel"));
    setFixedHeight(6);
    setToolTip(QStringLiteral("Input level"));
}

void LevelMeter::setLevel(double level)
{
    level = std::clamp(level, 0.0, 1.0);
    if (level == m_level)
        return;
    m_level = level;
    update();
}

void LevelMeter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(80, 0, 0));
    // On a decibel scale from -60 dB, so quiet speech still moves the bar.
    const double db = m_level > 0 ? 20.0 * std::log10(m_level) : -60.0;
    const double share = std::clamp((db + 60.0) / 60.0, 0.0, 1.0);
    const int w = int(std::lround(share * width()));
    p.fillRect(QRect(0, 0, w, height()), share > 0.9 ? QColor(255, 80, 80) : QColor(120, 230, 120));
}

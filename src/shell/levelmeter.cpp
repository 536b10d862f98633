/*
 * Draws the input level as a bar on a decibel scale. setLevel stores the clamped level, and both
 * the painting and percent derive from it through barShare.
 */
#include "shell/levelmeter.h"

#include <QAccessible>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// On a decibel scale from -60 dB, so quiet speech still moves the bar.
double barShare(double level)
{
    // Zero has no finite logarithm, so it counts as the floor. A level of 0.1 gives -20 dB, and
    // (-20 + 60) / 60 fills about 67 percent.
    const double db = level > 0 ? 20.0 * std::log10(level) : -60.0;
    return std::clamp((db + 60.0) / 60.0, 0.0, 1.0);
}
} // namespace

LevelMeter::LevelMeter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inputLevel"));
    setFixedHeight(6);
    setToolTip(QStringLiteral("Input level"));
    setAccessibleName(QStringLiteral("Input level"));
}

int LevelMeter::percent() const
{
    return int(std::lround(barShare(m_level) * 100));
}

void LevelMeter::setLevel(double level)
{
    level = std::clamp(level, 0.0, 1.0);
    if (level == m_level)
        return;
    const int before = percent();
    m_level = level;
    update();
    // Accessibility clients hear only of a new whole percent, while smaller changes just repaint.
    if (percent() != before) {
        QAccessibleValueChangeEvent changed(this, percent());
        QAccessible::updateAccessibility(&changed);
    }
}

void LevelMeter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(80, 0, 0));
    const double share = barShare(m_level);
    const int w = int(std::lround(share * width()));
    p.fillRect(QRect(0, 0, w, height()), share > 0.9 ? QColor(255, 80, 80) : QColor(120, 230, 120));
}

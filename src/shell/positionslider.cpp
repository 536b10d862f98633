#include "shell/positionslider.h"

#include "audio/player.h"

#include <QKeyEvent>
#include <QMouseEvent>

PositionSlider::PositionSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("slider"));
    setMaximum(10000);
    setTickPosition(QSlider::NoTicks);
    // A tab stop too, so that the keys for seeking are there without a mouse.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Position"));
    setEnabled(false);
}

void PositionSlider::mousePressEvent(QMouseEvent *event)
{
    if (m_player)
        m_player->sliderMouseDown(event->button(), qRound(event->position().x()), width());
    // The player owns the position while it plays; the track bar only draws it.
    event->accept();
    setFocus(Qt::MouseFocusReason);
}

void PositionSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_player)
        m_player->sliderMouseMove(qRound(event->position().x()), width());
    event->accept();
}

void PositionSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_player)
        m_player->sliderMouseUp(qRound(event->position().x()), width());
    event->accept();
}

void PositionSlider::keyPressEvent(QKeyEvent *event)
{
    if (m_player && m_player->sliderKeyDown(event->key(), event->modifiers() & ~Qt::KeypadModifier))
        return;
    QSlider::keyPressEvent(event);
}

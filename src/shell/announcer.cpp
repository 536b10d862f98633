#include "shell/announcer.h"

#include "general/text.h"

#include <QAccessible>
#include <QTimer>

Announcer::Announcer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(1, 1);
    hide();
    // Gone again once said, so that nothing stale is found on the window.
    m_shown = new QTimer(this);
    m_shown->setSingleShot(true);
    m_shown->setInterval(4000);
    connect(m_shown, &QTimer::timeout, this, &QWidget::hide);
}

void Announcer::announce(const QString &text)
{
    const QString message = trimControl(text);
    if (message == m_last)
        return;
    m_last = message;
    if (message.isEmpty())
        return; // the next message is said even if it repeats the one before
    // Hidden and shown again: the notification appears anew with its message.
    hide();
    setAccessibleName(message);
    show();
    m_shown->start();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

/*
 * Builds the media panel as a column of small tool buttons that do no work of their own. Each
 * linked button triggers a QAction and copies its enabled state, so the action decides whether a
 * click is possible. The object names given here carry the style rules and are also how the window
 * finds the buttons for its tab order. Buttons added later go in above the close button and bring
 * their own style rule.
 */
#include "shell/mediapanel.h"

#include <QAction>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QToolButton *button(QWidget *parent, const QString &name, const QString &caption, const QString &spoken)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setAccessibleName(spoken);
    b->setFixedSize(54, 30);
    // Reached with Tab; a click leaves the focus where it was.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// enabledChanged reports changes only, so the current state is copied first. Link a button once: a
// second call would trigger the action twice per click.
void linkButton(QToolButton *b, QAction *action)
{
    b->setEnabled(action->isEnabled());
    QObject::connect(b, &QToolButton::clicked, action, [action] { action->trigger(); });
    QObject::connect(action, &QAction::enabledChanged, b, &QWidget::setEnabled);
}
}

MediaControlPanel::MediaControlPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("mediaControlPanel"));
    setStyleSheet(QStringLiteral(
        "QFrame#mediaControlPanel { background: #2B2B2B; border-radius: 3px; }"
        "QToolButton { color: white; background: #444444; border: 1px solid #555555; font-weight: bold; }"
        "QToolButton#sbRecord { color: #FF6060; }"
        // Named per button: a rule with a button's name outranks one without,
        // and the disabled look must win over every colour rule.
        "QToolButton#sbRecord:disabled, QToolButton#sbStop:disabled, QToolButton#sbPlay:disabled"
        " { color: #777777; background: #383838; border-color: #444444; }"
        // Transparent until the mouse is over it.
        "QToolButton#sbCloseMediaControls { background: transparent; border: none; color: rgba(255,255,255,70); }"
        "QToolButton#sbCloseMediaControls:hover { color: white; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_record = button(this, QStringLiteral("sbRecord"), QStringLiteral("REC"), QStringLiteral("Record new"));
    m_stop = button(this, QStringLiteral("sbStop"), QStringLiteral("STOP"), QStringLiteral("Stop"));
    m_play = button(this, QStringLiteral("sbPlay"), QStringLiteral("PLAY"), QStringLiteral("Play"));
    QToolButton *close = button(this, QStringLiteral("sbCloseMediaControls"), QStringLiteral("\u00D7"),
                                QStringLiteral("Close media controls"));
    // Overrides the height of 30 that button() has just fixed.
    close->setFixedHeight(18);
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Close this toolbar\n(You can reopen it in Notes / Show media controls)"));
    close->setAccessibleDescription(QStringLiteral("You can reopen them in Notes / Show media controls"));
    setAccessibleName(QStringLiteral("Media controls"));
    for (QWidget *w : {static_cast<QWidget *>(m_record), static_cast<QWidget *>(m_stop),
                       static_cast<QWidget *>(m_play), static_cast<QWidget *>(close)})
        layout->addWidget(w);
    // The panel does not hide itself. The receiver decides, and the main window does it by way of
    // its settings.
    connect(close, &QToolButton::clicked, this, &MediaControlPanel::closeRequested);
    m_close = close;
}

// Until this is called the three buttons are enabled but a click on them does nothing.
void MediaControlPanel::linkButtons(QAction *record, QAction *stop, QAction *play)
{
    linkButton(m_record, record);
    linkButton(m_stop, stop);
    linkButton(m_play, play);
}

QToolButton *MediaControlPanel::addButton(const QString &name, const QString &caption, const QString &spoken,
                                          QAction *action)
{
    QToolButton *b = button(this, name, caption, spoken);
    // An action "&Skip" with the shortcut Ctrl+K gives "Skip (Ctrl+K)", without a shortcut just
    // "Skip". text() returns a copy, so the action keeps its "&". Later changes of the action do
    // not reach the tooltip.
    if (action)
        b->setToolTip(action->text().remove(QLatin1Char('&')) +
                      (action->shortcut().isEmpty() ? QString()
                                                    : QStringLiteral(" (%1)").arg(action->shortcut().toString(
                                                          QKeySequence::NativeText))));
    // The disabled look outranks the named button's own rules only when it names it too.
    setStyleSheet(styleSheet() + QStringLiteral("QToolButton#%1:disabled"
                                                " { color: #777777; background: #383838; border-color: #444444; }")
                                     .arg(name));
    // The cast holds because the constructor installed a QVBoxLayout; another layout type there
    // would break it.
    auto *column = static_cast<QVBoxLayout *>(layout());
    // Above the close button, which stays last.
    column->insertWidget(column->indexOf(m_close), b);
    if (action)
        linkButton(b, action);
    return b;
}

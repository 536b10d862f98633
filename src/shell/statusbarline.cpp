/*
 * Builds five fixed-width labels in the status bar and keeps the text and the accessible name of
 * each in step. attach() has to run first: until then setPanelText() finds no panel and returns,
 * and panelText() gives an empty string.
 */
#include "shell/statusbarline.h"

#include "general/text.h"

#include <QLabel>
#include <QStatusBar>

void StatusBarLine::attach(QStatusBar *bar)
{
    const int widths[] = {90, 300, 200, 150, 50};
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("statusPanel%1").arg(i));
        label->setFixedWidth(widths[i]);
        label->setAlignment((i == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAccessibleName(spokenPanel(i, QString()));
        bar->addWidget(label);
        m_panels.append(label);
    }
}

void StatusBarLine::setPanelText(int panel, const QString &text)
{
    if (panel < 0 || panel >= m_panels.size())
        return;
    m_panels[panel]->setText(text);
    const QString spoken = spokenPanel(panel, text);
    if (m_panels[panel]->accessibleName() != spoken)
        m_panels[panel]->setAccessibleName(spoken);
    // The status is announced on each call, also when the text is the same as before, and in the
    // form it was passed in.
    if (panel == 1 && m_announce)
        m_announce(text);
}

QString StatusBarLine::spokenPanel(int panel, const QString &text)
{
    static const char *const holds[] = {"Note count", "Status", "Position or folder", "Played", "Spare"};
    const QString what = QLatin1String(panel >= 0 && panel < 5 ? holds[panel] : "Status");
    const QString shown = trimControl(text);
    // Panel 3 with "00:12" gives "Played: 00:12"; text that trims to nothing gives just "Played".
    return shown.isEmpty() ? what : what + QStringLiteral(": ") + shown;
}

void StatusBarLine::repaintNow()
{
    // Painted now, before the long step that follows blocks the window.
    if (m_panels.size() > 1 && m_panels[1]->isVisible())
        m_panels[1]->repaint();
}

QString StatusBarLine::panelText(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->text() : QString();
}

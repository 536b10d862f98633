/*
 * Shows the program's status texts in five fixed labels, and keeps the full texts beside them
 * because a label may hold a shortened one. Texts go through setPanelText, which also refreshes
 * the tooltip, the spoken name and, for the status panel, the announcer. Notices are remembered,
 * and until windowShown is called they are also held back. One that does not fit goes to the
 * outlet, if one is set.
 */
#include "shell/statusbarline.h"

#include "general/text.h"

#include <QLabel>
#include <QStatusBar>

#include <utility>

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
        m_texts.append(QString());
    }
}

namespace {
constexpr qsizetype noticesKept = 5;
}

bool StatusBarLine::fitsStatusPanel(const QString &text) const
{
    // Before attach there is no label to measure against, so a text counts as fitting.
    if (m_panels.size() < 2)
        return true;
    const QLabel *label = m_panels[1];
    return label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width();
}

void StatusBarLine::showNotice(const QString &text)
{
    setStatusText(text);
    // A repeated notice moves to the front and does not take a second place: B, A followed by A
    // again gives A, B.
    m_recent.removeAll(text);
    m_recent.prepend(text);
    while (m_recent.size() > noticesKept)
        m_recent.removeLast();
    refreshToolTip();
    if (!m_windowShown) {
        m_held.append(text);
        return;
    }
    if (!fitsStatusPanel(QStringLiteral("  ") + text) && m_outlet)
        m_outlet(text);
}

void StatusBarLine::windowShown()
{
    if (m_windowShown)
        return;
    m_windowShown = true;
    // The list is emptied as it is taken. Unlike the recent notices, it keeps repeats, so a notice
    // given twice is told twice.
    const QStringList held = std::exchange(m_held, {});
    if (held.isEmpty())
        return;
    // A status text set in the meantime stays; the last held notice fills the panel if it is
    // blank.
    if (trimControl(panelText(1)).isEmpty())
        setStatusText(held.last());
    // The line shows one text: several, or one cut short, go out in full.
    if ((held.size() > 1 || !fitsStatusPanel(QStringLiteral("  ") + held.last())) && m_outlet)
        m_outlet(held.join(QLatin1Char('\n')));
}

void StatusBarLine::refreshToolTip()
{
    if (m_panels.size() < 2)
        return;
    // The text cut short in full, then the notices that came before it.
    QStringList lines;
    const QString current = trimControl(m_texts[1]);
    if (!current.isEmpty() && !fitsStatusPanel(m_texts[1]))
        lines << current;
    QStringList earlier = m_recent;
    earlier.removeAll(current);
    if (!earlier.isEmpty())
        lines << QStringLiteral("Earlier notices:") << earlier;
    m_panels[1]->setToolTip(lines.join(QLatin1Char('\n')));
}

void StatusBarLine::setPanelText(int panel, const QString &text)
{
    if (panel < 0 || panel >= m_panels.size())
        return;
    // Stored before anything else, because refreshToolTip reads the whole text from here and not
    // from the label.
    m_texts[panel] = text;
    QLabel *label = m_panels[panel];
    // The note count is never cut short: its panel grows for a large bank.
    if (panel == 0) {
        // The frame is what the label loses around its contents. With a text 80 wide, a frame of 4
        // and an average character of 7, 91 is needed and the panel grows from 90 to 91. It does
        // not shrink again for a shorter text.
        const int frame = label->width() - label->contentsRect().width();
        const int needed = label->fontMetrics().horizontalAdvance(text) + frame + label->fontMetrics().averageCharWidth();
        if (needed > label->width())
            label->setFixedWidth(needed);
    }
    // Cut short with an ellipsis, the whole text in the tooltip.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->contentsRect().width()));
    if (panel == 1)
        refreshToolTip();
    const QString spoken = spokenPanel(panel, text);
    // Writing the same text again leaves the name alone, so a screen reader is not told of a
    // change that did not happen.
    if (m_panels[panel]->accessibleName() != spoken)
        m_panels[panel]->setAccessibleName(spoken);
    if (panel == 1 && m_announce)
        m_announce(text);
}

QString StatusBarLine::spokenPanel(int panel, const QString &text)
{
    static const char *const holds[] = {"Note count", "Status", "Position or folder", "Played", "Spare"};
    // A panel number outside 0 to 4 is called "Status". Panel 3 with the text "0:10" gives
    // "Played: 0:10", and with a blank text just "Played".
    const QString what = QLatin1String(panel >= 0 && panel < 5 ? holds[panel] : "Status");
    const QString shown = trimControl(text);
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
    return panel >= 0 && panel < m_texts.size() ? m_texts[panel] : QString();
}

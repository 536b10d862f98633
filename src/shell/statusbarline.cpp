#include "shell/statusbarline.h"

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
        bar->addWidget(label);
        m_panels.append(label);
    }
}

void StatusBarLine::setPanelText(int panel, const QString &text)
{
    if (panel >= 0 && panel < m_panels.size())
        m_panels[panel]->setText(text);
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

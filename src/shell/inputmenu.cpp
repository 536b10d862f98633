/*
 * Fills a menu with the audio inputs present at the moment it opens. Opening runs refresh, which
 * reads the devices, has inputChoices settle the captions and the checked entry, and adds one
 * action per choice. Triggering an action hands its id to the transport.
 */
#include "shell/inputmenu.h"

#include "app/transport.h"
#include "shell/menuaccesskeys.h"

#include <QAction>
#include <QActionGroup>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMenu>

QList<InputChoice> inputChoices(const QList<QPair<QByteArray, QString>> &inputs, const QByteArray &current)
{
    QList<InputChoice> choices{{QByteArray(), QStringLiteral("Sound server default"), false}};
    bool found = false;
    for (const auto &[id, description] : inputs) {
        // An empty current stands for the default, so it must not match a device that reports an
        // empty id.
        const bool here = !current.isEmpty() && id == current;
        found = found || here;
        choices.append({id, description.isEmpty() ? QString::fromUtf8(id) : description, here});
    }
    // With inputs a and b and current b, b is checked; with current x, say an unplugged device,
    // nothing matches and the default is checked.
    if (!found)
        choices.first().checked = true;
    return choices;
}

InputMenu::InputMenu(QMenu *menu, Transport &transport)
    : QObject(menu)
    , m_menu(menu)
    , m_transport(transport)
{
    // The list follows the devices plugged in when the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, &InputMenu::refresh);
}

void InputMenu::refresh()
{
    m_menu->clear();
    QList<QPair<QByteArray, QString>> inputs;
    for (const QAudioDevice &d : QMediaDevices::audioInputs())
        inputs.append({d.id(), d.description()});
    auto *group = new QActionGroup(m_menu);
    for (const InputChoice &choice : inputChoices(inputs, m_transport.recordingInput())) {
        // A device's name is shown as it is: an "&" in it marks no access key.
        QAction *a = m_menu->addAction(QString(choice.caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
        a->setCheckable(true);
        a->setChecked(choice.checked);
        a->setData(choice.id);
        group->addAction(a);
        const QByteArray id = choice.id;
        connect(a, &QAction::triggered, this, [this, id] { m_transport.setRecordingInput(id); });
    }
    giveAccessKeys(m_menu);
}

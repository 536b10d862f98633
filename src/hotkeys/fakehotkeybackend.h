#pragma once
// A backend without a display: grabs are kept in a set, combinations can
// be marked as held by another program, and presses are made by hand. As a
// backend whose desktop assigns the keys, it keeps the bound commands and
// reports keys and activations by hand.

#include "hotkeys/hotkeybackend.h"

#include <QList>
#include <QSet>

class FakeHotkeyBackend : public HotkeyBackend
{
    Q_OBJECT
public:
    using HotkeyBackend::HotkeyBackend;

    bool isAvailable() const override { return m_available; }
    bool assignsKeys() const override { return m_assignsKeys; }
    void bindActions(const QList<ShortcutAction> &actions) override
    {
        m_calls << QStringLiteral("bind %1 actions").arg(actions.size());
        m_actions = actions;
    }
    GrabResult grab(HotkeyCode code) override
    {
        m_calls << QStringLiteral("grab ") + formatHotkeyCode(code);
        if (!m_available)
            return GrabResult::Unavailable;
        if (m_heldElsewhere.contains(code))
            return GrabResult::Refused;
        m_grabbed.insert(code);
        return GrabResult::Grabbed;
    }
    void release(HotkeyCode code) override
    {
        m_calls << QStringLiteral("release ") + formatHotkeyCode(code);
        m_grabbed.remove(code);
    }

    void setAvailable(bool on) { m_available = on; }
    // As the shortcut portal: commands are bound by name, the desktop gives keys.
    void setAssignsKeys(bool on) { m_assignsKeys = on; }
    const QList<ShortcutAction> &boundActions() const { return m_actions; }
    // The desktop's answer: keys for some commands.
    void assignKeys(const QHash<QString, QString> &keysById) { Q_EMIT assignedKeysChanged(keysById); }
    // The desktop reports a bound command's keys pressed.
    void activate(const QString &id) { Q_EMIT actionActivated(id); }
    void holdElsewhere(HotkeyCode code) { m_heldElsewhere.insert(code); }
    const QSet<HotkeyCode> &grabbed() const { return m_grabbed; }
    // "grab ctrl+f9", "release ctrl+f9", in the order they came.
    QStringList calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // A press as the desktop would deliver it: only grabbed combinations arrive.
    bool press(HotkeyCode code)
    {
        if (!m_grabbed.contains(code))
            return false;
        Q_EMIT pressed(code);
        return true;
    }

private:
    QSet<HotkeyCode> m_grabbed;
    QSet<HotkeyCode> m_heldElsewhere;
    QStringList m_calls;
    QList<ShortcutAction> m_actions;
    bool m_available = true;
    bool m_assignsKeys = false;
};

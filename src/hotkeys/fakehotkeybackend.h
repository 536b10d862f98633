#pragma once
// A backend without a display: grabs are kept in a set, combinations can
// be marked as held by another program, and presses are made by hand.

#include "hotkeys/hotkeybackend.h"

#include <QList>
#include <QSet>

class FakeHotkeyBackend : public HotkeyBackend
{
    Q_OBJECT
public:
    using HotkeyBackend::HotkeyBackend;

    bool isAvailable() const override { return m_available; }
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
    bool m_available = true;
};

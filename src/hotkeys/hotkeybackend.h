#pragma once
// The operating system's half of the global hotkeys: grabs one key
// combination for the whole desktop, lets it go again, and reports a press
// of a grabbed combination as its hotkey code.

#include "hotkeys/hotkeytext.h"

#include <QObject>

enum class GrabResult {
    Grabbed,
    Refused,     // another program holds the combination
    Repeated,    // the registry holds it already under an earlier number
    NoSuchKey,   // the keyboard has no key that gives this key
    Unavailable, // no display to grab keys on
};

class HotkeyBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~HotkeyBackend() override = default;

    // Whether keys can be grabbed at all (an X11 display is reachable).
    virtual bool isAvailable() const = 0;
    virtual GrabResult grab(HotkeyCode code) = 0;
    // Lets go of a combination; one that was never grabbed is ignored.
    virtual void release(HotkeyCode code) = 0;

Q_SIGNALS:
    // A grabbed combination was pressed, whatever program has the focus.
    void pressed(HotkeyCode code);
};

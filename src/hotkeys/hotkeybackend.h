#pragma once
// The operating system's half of the global hotkeys: grabs one key
// combination for the whole desktop, lets it go again, and reports a press
// of a grabbed combination as its hotkey code.

#include "hotkeys/hotkeytext.h"

#include <QHash>
#include <QList>
#include <QObject>

enum class GrabResult {
    Grabbed,
    Refused,     // another program holds the combination
    Repeated,    // the registry holds it already under an earlier number
    NoSuchKey,   // the keyboard has no key that gives this key
    Unavailable, // no display to grab keys on
};

// One of the program's commands offered to a desktop that assigns the keys
// itself: an id that stays the same between runs, what it does in words,
// and the combination the user chose here as a wish.
struct ShortcutAction
{
    QString id;
    QString description;
    HotkeyCode preferred = 0; // 0: no wish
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

    // Whether the desktop decides the keys (the shortcut portal): then the
    // program binds its commands by name instead of grabbing combinations.
    virtual bool assignsKeys() const { return false; }
    // Offers the commands; the desktop answers with assignedKeysChanged.
    virtual void bindActions(const QList<ShortcutAction> &) {}

Q_SIGNALS:
    // A grabbed combination was pressed, whatever program has the focus.
    void pressed(HotkeyCode code);
    // A bound command's keys were pressed.
    void actionActivated(const QString &id);
    // The keys the desktop gives each bound command, in its own words ("" for
    // none); ids not listed have none.
    void assignedKeysChanged(const QHash<QString, QString> &keysById);
};

// Where no backend can work (a Wayland display without the portal).
class NoHotkeyBackend : public HotkeyBackend
{
    Q_OBJECT
public:
    using HotkeyBackend::HotkeyBackend;
    bool isAvailable() const override { return false; }
    GrabResult grab(HotkeyCode) override { return GrabResult::Unavailable; }
    void release(HotkeyCode) override {}
};

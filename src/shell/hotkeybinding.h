#pragma once
// The global hotkeys in the main window: the hotkey settings window's
// stored entries, registration at the first activation (after the warm-up)
// and whenever that window closes, presses turned into the window's
// actions, and every grab let go when the window closes. The operating
// system's half is the X11 backend unless a test gives another.

#include "app/hotkeydispatch.h"
#include "general/jsonpropstorage.h"

#include <QObject>
#include <memory>

class MainWindow;

class HotkeyBinding : public QObject
{
    Q_OBJECT
public:
    explicit HotkeyBinding(MainWindow &window);
    ~HotkeyBinding() override;

    // Before the first activation: the backend to grab keys with.
    void setBackend(std::unique_ptr<HotkeyBackend> backend);
    HotkeyDispatch &dispatch();
    // hotkeySettingsForm's entries in appconfig.json.
    JsonPropStorage &storage() { return m_storage; }

    // Re-registers the three rows; problems are kept for the window and,
    // when noticeInStatusLine, told in the status line.
    void applyHotkeySettings(bool noticeInStatusLine);
    void unregisterHotkeys();
    // "&Hotkey settings": the window, modal; applies on closing.
    void openHotkeySettings();

    // The first activation's part: entries read, hotkeys registered, what
    // failed told once in the status line.
    void startUp();
    // Closing: every grab let go, the entries written.
    void shutDown();

    // The first start's one question offering a recording hotkey (after
    // the welcome window, or at the first activation without one).
    void offerFirstHotkey();

private:
    bool writeSettings();
    // Whether a combination can be had: no row holds it and the desktop
    // lets it be grabbed (tried and let go at once).
    bool hotkeyFree(const QString &text);

    MainWindow &m_window;
    JsonPropStorage m_storage;
    std::unique_ptr<HotkeyBackend> m_backend;
    std::unique_ptr<HotkeyDispatch> m_dispatch;
};

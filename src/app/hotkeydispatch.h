#pragma once
// The main window's side of the global hotkeys: registers the three
// configured texts (show/hide, record, play last) and turns a pressed
// hotkey into the actions whose text it matches. What could not be
// registered is kept per row for the status line and the settings window.

#include "app/hotkeysettingsstore.h"
#include "hotkeys/hotkeyregistry.h"

#include <QObject>
#include <functional>
#include <optional>

class HotkeyDispatch : public QObject
{
    Q_OBJECT
public:
    // runAction: executes a main window action by its name.
    HotkeyDispatch(HotkeyBackend &backend, std::function<void(const QString &)> runAction,
                   QObject *parent = nullptr);

    // Lets go of the registered hotkeys and registers the rows' texts in
    // row order; rows without a key are skipped.
    void applyHotkeySettings(const std::array<QString, hotkeyRowCount> &texts);
    void unregisterHotkeys();
    void hotkeyPressed(HotkeyCode code);
    // A command bound by name was activated by the desktop.
    void actionActivated(const QString &id);

    // The desktop assigns the keys (the shortcut portal): the rows are wishes.
    bool desktopAssignsKeys() const;
    // The keys the desktop gave a row's command, in its words; "" for none
    // (or not known yet).
    QString assignedKeys(int row) const;

    QString hotkeyShowHide() const { return m_texts[0]; }
    QString hotkeyRecord() const { return m_texts[1]; }
    QString hotkeyPlayLast() const { return m_texts[2]; }

    // The result of the last registration of a row; none for an empty row.
    std::optional<GrabResult> rowResult(int row) const { return m_results[std::size_t(row - 1)]; }
    // Why a row's hotkey does not work, or "".
    QString rowProblem(int row) const;
    // All rows' problems in one line for the status line, or "".
    QString problemNotice() const;

    HotkeyRegistry &registry() { return m_registry; }

private:
    HotkeyRegistry m_registry;
    std::function<void(const QString &)> m_runAction;
    std::array<QString, hotkeyRowCount> m_texts;
    std::array<std::optional<GrabResult>, hotkeyRowCount> m_results;
    QHash<QString, QString> m_assigned;
    bool m_assignedKnown = false;
};

#pragma once
// The hotkey settings window "Set global hotkeys": three rows (show/hide,
// record, play last), each with the boxes Super, Shift, Ctrl, Alt, a key
// list and a field that takes the combination the user presses. The controls follow the stored entries and write every change back;
// the hotkeys themselves are applied by whoever opened the window once it
// closes (Done, Esc or the close box alike). Beside a row a sign warns
// about a combination that will not work as hoped, with the reason below
// the rows.

#include "app/hotkeysettingsstore.h"

#include <QDialog>
#include <array>
#include <functional>

class JsonPropStorage;
class QCheckBox;
class QComboBox;
class QLabel;
class HotkeyCaptureField;

class HotkeySettingsWindow : public QDialog
{
    Q_OBJECT
public:
    // storage: the window's entries; problemOf(row, text): why the hotkey
    // last applied for the row with that text does not work, or "".
    HotkeySettingsWindow(JsonPropStorage &storage, std::function<QString(int, const QString &)> problemOf,
                         QWidget *parent = nullptr);

    // Entries -> controls.
    void loadControls();
    // The note of a row ("" when all is well) and all notes as shown.
    QString rowNote(int row) const;
    QString notesText() const;
    // The line above the rows' notes about how keys reach the program here
    // (a Wayland session, the desktop's shortcut portal); "" for none.
    void setSessionNote(const QString &note);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Row
    {
        QCheckBox *win = nullptr;
        QCheckBox *shift = nullptr;
        QCheckBox *ctrl = nullptr;
        QCheckBox *alt = nullptr;
        QComboBox *key = nullptr;
        HotkeyCaptureField *capture = nullptr;
        QLabel *sign = nullptr;
    };
    void build();
    void placeColumns();
    void storeRow(int row);
    // A combination pressed in the row's capture field: boxes and key item at once.
    void takeCapturedChoice(int row, const HotkeyRowChoice &choice);
    void refreshNotes();

    JsonPropStorage &m_storage;
    std::function<QString(int, const QString &)> m_problemOf;
    std::array<Row, hotkeyRowCount> m_rows;
    QLabel *m_notes = nullptr;
    QWidget *m_panel = nullptr;
    QString m_sessionNote = hotkeySessionNote();
    int m_width = 505;
    bool m_loading = false;
};

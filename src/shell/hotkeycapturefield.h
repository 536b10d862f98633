#pragma once
// A hotkey row's "press the keys" field: the combination the user presses
// while it has the focus becomes the row's boxes and key item. Esc, Enter
// and Tab keep their meaning in the window; a modifier alone only shows
// itself until a key follows.

#include "app/hotkeysettingsstore.h"

#include <QLineEdit>

#include <optional>

class HotkeyCaptureField : public QLineEdit
{
    Q_OBJECT
public:
    explicit HotkeyCaptureField(QWidget *parent = nullptr);

    // The row's combination as the user reads it ("" for none).
    void showChoice(const HotkeyRowChoice &choice);
    // The choice a press makes, or none for a key the lists do not have.
    static std::optional<HotkeyRowChoice> choiceOfPress(int key, Qt::KeyboardModifiers modifiers);

Q_SIGNALS:
    void captured(const HotkeyRowChoice &choice);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_shown;
};

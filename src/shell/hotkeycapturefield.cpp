/*
 * Turns the keys pressed in a read-only line edit into a hotkey row's choice. A press is left to
 * the window, previewed as modifiers, emitted through captured or dropped; m_shown keeps the text
 * that ends a preview. The field does not take over a captured choice by itself: the receiver has
 * to call showChoice.
 */
#include "shell/hotkeycapturefield.h"

#include "hotkeys/hotkeytext.h"

#include <QKeyEvent>

namespace {
QString modifierText(Qt::KeyboardModifiers m)
{
    QString text;
    if (m & Qt::MetaModifier)
        text += QStringLiteral("Super+");
    if (m & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (m & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    if (m & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    return text;
}
// NoModifier, which tests as false, stands for an ordinary key, so keyPressEvent can use the
// result as its condition too.
Qt::KeyboardModifiers modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Alt: case Qt::Key_AltGr: return Qt::AltModifier;
    case Qt::Key_Meta: case Qt::Key_Super_L: case Qt::Key_Super_R: return Qt::MetaModifier;
    default: return Qt::NoModifier;
    }
}
} // namespace

HotkeyCaptureField::HotkeyCaptureField(QWidget *parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    setPlaceholderText(QStringLiteral("press the keys"));
    setToolTip(QStringLiteral("Click here and press the combination, for example Ctrl+Alt+R"));
}

void HotkeyCaptureField::showChoice(const HotkeyRowChoice &choice)
{
    m_shown = displayHotkey(choice.text());
    setText(m_shown);
}

std::optional<HotkeyRowChoice> HotkeyCaptureField::choiceOfPress(int key, Qt::KeyboardModifiers modifiers)
{
    const int item = hotkeyKeyItemOfKey(key, modifiers & Qt::KeypadModifier);
    if (item < 0)
        return std::nullopt;
    HotkeyRowChoice c;
    c.win = modifiers & Qt::MetaModifier;
    c.ctrl = modifiers & Qt::ControlModifier;
    c.shift = modifiers & Qt::ShiftModifier;
    c.alt = modifiers & Qt::AltModifier;
    c.keyIndex = item;
    return c;
}

void HotkeyCaptureField::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // The keypad flag is not counted, so Enter on the keypad is bare as well.
    const bool bare = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier));
    // The window's own keys: Esc closes, Enter is Done.
    if (bare && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->ignore();
        return;
    }
    // A modifier's own press may or may not carry its flag already.
    if (const Qt::KeyboardModifiers own = modifierOfKey(key)) {
        // With Ctrl held, pressing Shift shows "Ctrl+Shift+" whether or not the event carries the
        // Shift flag yet.
        setText(modifierText(mods | own));
        return;
    }
    if (const std::optional<HotkeyRowChoice> choice = choiceOfPress(key, mods)) {
        Q_EMIT captured(*choice);
        return;
    }
    // A key outside the lists ends the preview and leaves the row alone.
    setText(m_shown);
}

void HotkeyCaptureField::keyReleaseEvent(QKeyEvent *event)
{
    // Modifiers let go without a key: the row as it was.
    if (event->modifiers() == Qt::NoModifier)
        setText(m_shown);
    QLineEdit::keyReleaseEvent(event);
}

// After a switch such as Alt+Tab the release may go elsewhere, so the preview ends here.
void HotkeyCaptureField::focusOutEvent(QFocusEvent *event)
{
    setText(m_shown);
    QLineEdit::focusOutEvent(event);
}

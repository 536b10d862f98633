/*
 * Appends a name with a trailing "+" for each held modifier, then cuts the last "+".
 */
#include "general/shiftstate.h"

QString shiftStateText(Qt::KeyboardModifiers modifiers)
{
    QString text;
    if (modifiers & Qt::MetaModifier)
        text += QStringLiteral("Win+");
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    if (modifiers & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    // chop() does nothing to an empty text, so having no modifiers needs no special case.
    text.chop(1);
    return text;
}

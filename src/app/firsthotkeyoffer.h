#pragma once
// The first start's offer of a global hotkey for recording: on a laptop the
// window's keys help only while the window has the focus, and a newcomer
// would not look for the hotkey window. One question, asked once, with a
// combination that no other program holds, and where to change it later.

#include "app/hotkeysettingsstore.h"

#include <functional>

class Prompter;

namespace FirstHotkeyOffer {
// The combinations offered, best first (hotkey texts).
const QStringList &candidates();
// The first candidate isFree accepts, "" when none.
QString suggestion(const std::function<bool(const QString &)> &isFree);
// The question for a suggestion ("|" breaks lines).
QString question(const QString &hotkeyText);
// The row's boxes and key item for a hotkey text of the key lists.
HotkeyRowChoice choiceOfText(const QString &hotkeyText);

enum class Outcome {
    NotAsked, // asked before, a record hotkey is set, or nothing is free
    Declined,
    Taken, // stored as the record row
};
// Asks once (the answer is stored in hotkeys) and on Yes stores the
// suggestion as the record row.
Outcome offer(JsonPropStorage &hotkeys, Prompter &prompter, const std::function<bool(const QString &)> &isFree);
} // namespace FirstHotkeyOffer

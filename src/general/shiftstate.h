#pragma once
#include <QString>
#include <Qt>

// "Win+Ctrl+Shift+Alt" style text of the held modifiers, in that order,
// without the last "+"; empty when none is held.
QString shiftStateText(Qt::KeyboardModifiers modifiers);

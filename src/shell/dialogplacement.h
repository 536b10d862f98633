#pragma once
// Where a settings window opens and what it remembers: centred on the main
// window until the user has had it open once, then where and as large as it
// was left. A stored size that does not fit the screen is not used (the
// window opens at its designed size), and the window is kept on the screen.

#include <QSize>

class JsonPropStorage;
class QWidget;

// Before the window is shown. placement holds Left/Top/Width/Height/Position; may be null.
void restoreDialogPlacement(QWidget &window, const JsonPropStorage *placement, const QSize &designed);
// When it closes: from then on it reopens where it was left.
void storeDialogPlacement(const QWidget &window, JsonPropStorage *placement);

#pragma once
// Where a settings window opens and what it remembers: centred on the main
// window until the user has had it open once, then where and as large as it
// was left. A stored size that does not fit the screen is not used (the
// window opens at its designed size), and the window is kept on the screen.

#include <QPoint>
#include <QSize>

class JsonPropStorage;
class QWidget;

// Before the window is shown. placement holds Left/Top/Width/Height/Position; may be null.
void restoreDialogPlacement(QWidget &window, const JsonPropStorage *placement, const QSize &designed);
// Puts the window's outer edge, frame and title bar included, at frameTopLeft,
// also when the window manager has not framed it yet.
void placeFrame(QWidget &window, const QPoint &frameTopLeft);
// When it closes (the frame's place and the inside's size): from then on it
// reopens exactly where it was left.
void storeDialogPlacement(const QWidget &window, JsonPropStorage *placement);

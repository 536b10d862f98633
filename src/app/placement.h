#pragma once
// Where the main window opens: the stored edges, or centred on the screen,
// kept on the screen and never below the minimum size.

#include <QRect>
#include <QString>

inline constexpr QSize mainWindowMinimum{800, 300};
inline constexpr QSize mainWindowDesigned{1089, 519};

// stored holds Form1.Left/Top/Width/Height; placement is Form1.Position.
// screen is the available area. Returns the window's outer position and its size.
QRect placeMainWindow(const QRect &stored, const QString &placement, const QRect &screen);

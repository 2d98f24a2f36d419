// Where the window opens: at its designed place where the whole frame,
// decorations included, fits on the screen; else as near to it as fits.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace transport {

// The frame moved by the least distance that brings it inside available, and
// cut to available's size on any axis where it is larger (it then starts at
// available's edge).
QRect FitFrame(const QRect& frame, const QRect& available);

// Opens window with its frame at topLeft, fitted inside the available area
// of the screen there, at the size it has now or smaller. The frame's size is
// known only once the window manager has decorated the window, so the window
// is fitted again when that size first becomes known. Call before show().
void PlaceOnScreen(QWidget* window, QPoint topLeft);

}  // namespace transport

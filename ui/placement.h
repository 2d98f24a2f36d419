// Where the window opens: at its designed place where the whole frame,
// decorations included, fits on the screen; else as near to it as fits.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace transport {

// The frame moved by the least distance that brings it inside available, and
// cut to available's size on any axis where it is larger (it then starts at
// available's edge). Where only one axis is cut, the window scrolls along it
// alone: the other grows by the room of that scroll bar (bars: the vertical
// bar's width, the horizontal bar's height), as far as available allows, so
// that the contents need no second bar.
QRect FitFrame(const QRect& frame, const QRect& available, QSize bars = {});

// The frame fitted inside available (all in device-independent pixels) as
// FitFrame fits it, then moved or cut by as many pixels as keep it inside
// the screen in device pixels, at scale device pixels to one: where scale is
// fractional, Qt rounds the window's place, its size and its frame's
// margins each to whole device pixels, and the rounded frame can end a pixel
// beyond the screen.
QRect FitFrameAtScale(const QRect& frame, const QMargins& margins, const QRect& available,
                      QSize bars, qreal scale);

// Opens window with its frame at topLeft, fitted inside the available area
// of the screen there, at the size it has now or smaller, or wider or higher
// by bars as FitFrame says. The frame's size is known only once the window
// manager has decorated the window, so the window is fitted again when that
// size first becomes known. Call before show().
void PlaceOnScreen(QWidget* window, QPoint topLeft, QSize bars = {});

}  // namespace transport

// For the help page's tests: the user's ways of scrolling the memo, what its
// view shows at a scroll position, and where the ink of each of its lines
// falls, line by line.
#pragma once

#include <QList>
#include <QMenu>
#include <QString>
#include <functional>

#include "ui/memo.h"

class QWidget;

namespace transport::testing {

enum class Scroll {
  None,
  WheelDown,
  WheelUp,
  PageDown,
  PageUp,
  ArrowDown,  // Down, twenty times
  ArrowUp,    // Up, twenty times
  SeventeenTimesUp,
  ControlEnd,
  ControlHome,
  Home,
  End,
  BarArrowDown,
  BarArrowUp,
  BarTrackBelow,
  BarTrackAbove,
  ThumbDraggedDown,  // by 37 px
  ThumbDraggedUp,    // by 37 px
  ThumbDraggedToTheEnd,
  BarMenuScrollHere,  // the scroll bar's menu, «Scroll here» a third of the way down the track
  BarMenuBottom,
  BarMenuPageUp,
};

// Scrolls memo as the user does it (the keys go to memo, which should have
// the focus).
void ScrollBy(TMemo& memo, Scroll way);

// Opens the context menu of control at its middle, as the right mouse
// button does, hands it to act while it is up, then closes it where act
// left it open; whether it opens as a popup or runs its own event loop.
// Returns false where no menu came up.
bool WithContextMenu(QWidget* control, const std::function<void(QMenu&)>& act);

// The lines of memo's text whose pitch lies wholly in the text area, and
// those that lie in it in part. Line n (counted from 0 over the lines as
// laid out, wrapped ones included) has the pitch [n, n + 1) * LinePitch()
// of the text.
struct LinesInView {
  int whole = 0, cut = 0;
};
LinesInView CountLinesInView(TMemo& memo);

// Where the ink of one line falls against its pitch, the line drawn alone
// (QTextLine::draw) where the view draws it at its scroll position, in
// device pixels of the view: the rows of its ink above the first row of
// its pitch, and below the last. A row that two pitches share (at a
// fractional scale) belongs to both.
struct LineInk {
  int line = 0;  // as in LinesInView
  QString text;
  int rowsAbove = 0, rowsBelow = 0;
  // The first and the last row of the ink, counted from the first row of
  // the pitch; and how many rows the pitch has.
  int first = 0, last = 0, pitchRows = 0;
};
// The lines of memo's text with ink, whose pitch lies in the view or next
// to it, or all of them, by how far their ink reaches beyond their pitch,
// the farthest first.
enum class Lines { NearTheView, All };
QList<LineInk> InkAgainstPitches(TMemo& memo, Lines which = Lines::NearTheView);

}  // namespace transport::testing

/*
 * Plays the user's input on a memo and measures what its view then shows. ScrollBy turns a way of
 * scrolling into wheel, key or scroll bar events, going through WithContextMenu for the bar's
 * menu. The two measuring functions walk the text's blocks and their laid out lines with one
 * running number, and place line n at n * pitch less the scroll position. They read that position
 * once at their start, so scroll first and measure afterwards.
 */
#include "ui/testing/memo_view.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace transport::testing {
namespace {

// The place of part of memo's vertical scroll bar, in the bar.
QRect BarPart(QScrollBar* bar, QStyle::SubControl part) {
  // The option is filled by hand since QScrollBar's initStyleOption is protected. The style works
  // out the slider and the track on either side of it from the range, the page step and the
  // position, so a value left out would misplace the clicks.
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.subControls = QStyle::SC_All;
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// The place is worked out anew for each click, because the track above and below the slider
// changes as the slider moves.
void ClickBar(QScrollBar* bar, QStyle::SubControl part) {
  QTest::mouseClick(bar, Qt::LeftButton, {}, BarPart(bar, part).center());
}

// Qt counts a wheel's turn in eighths of a degree, and a usual notch is 15 degrees, hence 120.
// Positive notches scroll up. The event goes to the viewport, where a real wheel event over the
// text would arrive.
void Wheel(TMemo& memo, int notches) {
  QWidget* area = memo.viewport();
  const QPoint at = area->rect().center();
  QWheelEvent wheel(at, area->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(area, &wheel);
}

// The thumb is dragged by its middle in four moves; for 37 pixels they end at 9, 18, 27 and 37, as
// the integer division drops the fractions but the last step is exact.
void DragThumb(QScrollBar* bar, int by) {
  const QPoint from = BarPart(bar, QStyle::SC_ScrollBarSlider).center();
  QTest::mousePress(bar, Qt::LeftButton, {}, from);
  for (int step = 1; step <= 4; ++step) {
    const QPoint to = from + QPoint(0, by * step / 4);
    // The left button is given as held: a scroll bar ignores moves without it.
    QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
  }
  QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(0, by));
}

// Picks the item of the scroll bar's menu that comes at index among its
// items (separators not counted): Qt's order is «Scroll here», «Top»,
// «Bottom», «Page up», «Page down», «Scroll up», «Scroll down».
void PickFromBarMenu(QScrollBar* bar, int index) {
  // An index past the end picks nothing, and WithContextMenu then closes the menu with the memo
  // unscrolled.
  WithContextMenu(bar, [index](QMenu& menu) {
    QList<QAction*> items;
    for (QAction* item : menu.actions()) {
      if (!item->isSeparator()) items << item;
    }
    if (index >= items.size()) return;
    // Return triggers the active item, so the item has to be made active first.
    menu.setActiveAction(items[index]);
    QTest::keyClick(&menu, Qt::Key_Return);
  });
}

void PressKey(TMemo& memo, Qt::Key key, int times, Qt::KeyboardModifiers modifiers = {}) {
  for (int i = 0; i < times; ++i) QTest::keyClick(&memo, key, modifiers);
}

// The least offset from logical, in whole pixels, that is also a whole
// number of device pixels at scale: what is drawn that far off lands on
// the same fraction of a device pixel.
int WholeDeviceOffset(int logical, qreal scale) {
  // At scale 1.25 an offset of 1 gives 4, as 4 * 1.25 = 5; at 1.5 it gives 2. Where none of the 64
  // candidates fits, logical comes back as it was, and the fraction is not kept.
  for (int offset = logical; offset < logical + 64; ++offset) {
    const qreal device = offset * scale;
    if (std::abs(device - std::round(device)) < 1e-9) return offset;
  }
  return logical;
}

}  // namespace

void ScrollBy(TMemo& memo, Scroll way) {
  QScrollBar* bar = memo.verticalScrollBar();
  switch (way) {
    case Scroll::None:
      break;
    case Scroll::WheelDown:
      Wheel(memo, -1);
      break;
    case Scroll::WheelUp:
      Wheel(memo, 1);
      break;
    case Scroll::PageDown:
      PressKey(memo, Qt::Key_PageDown, 1);
      break;
    case Scroll::PageUp:
      PressKey(memo, Qt::Key_PageUp, 1);
      break;
    case Scroll::ArrowDown:
      PressKey(memo, Qt::Key_Down, 20);
      break;
    case Scroll::ArrowUp:
      PressKey(memo, Qt::Key_Up, 20);
      break;
    case Scroll::SeventeenTimesUp:
      PressKey(memo, Qt::Key_Up, 17);
      break;
    case Scroll::ControlEnd:
      PressKey(memo, Qt::Key_End, 1, Qt::ControlModifier);
      break;
    case Scroll::ControlHome:
      PressKey(memo, Qt::Key_Home, 1, Qt::ControlModifier);
      break;
    case Scroll::End:
      PressKey(memo, Qt::Key_End, 1);
      break;
    case Scroll::Home:
      PressKey(memo, Qt::Key_Home, 1);
      break;
    case Scroll::BarArrowDown:
      ClickBar(bar, QStyle::SC_ScrollBarAddLine);
      break;
    case Scroll::BarArrowUp:
      ClickBar(bar, QStyle::SC_ScrollBarSubLine);
      break;
    case Scroll::BarTrackBelow:
      ClickBar(bar, QStyle::SC_ScrollBarAddPage);
      break;
    case Scroll::BarTrackAbove:
      ClickBar(bar, QStyle::SC_ScrollBarSubPage);
      break;
    case Scroll::ThumbDraggedDown:
      DragThumb(bar, 37);
      break;
    case Scroll::ThumbDraggedUp:
      DragThumb(bar, -37);
      break;
    case Scroll::ThumbDraggedToTheEnd:
      // The bar's height is more than the thumb can travel, since the thumb itself takes up part
      // of the track.
      DragThumb(bar, bar->height());
      break;
    case Scroll::BarMenuScrollHere:
      PickFromBarMenu(bar, 0);
      break;
    case Scroll::BarMenuBottom:
      PickFromBarMenu(bar, 2);
      break;
    case Scroll::BarMenuPageUp:
      PickFromBarMenu(bar, 3);
      break;
  }
}

bool WithContextMenu(QWidget* control, const std::function<void(QMenu&)>& act) {
  bool seen = false;
  QTimer watcher;
  watcher.setInterval(10);
  // The work is done from a timer because a menu with its own event loop keeps sendEvent below
  // from returning until it is closed; the timer still fires inside that loop.
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || seen) return;
    // Set before act runs, so that a tick arriving while act handles events does not call it
    // again.
    seen = true;
    act(*menu);
    // act may have closed or even destroyed the menu, so the pointer is compared with the active
    // popup before it is used.
    if (menu == QApplication::activePopupWidget()) menu->close();
  });
  watcher.start();
  const QPoint at = control->rect().center();
  QContextMenuEvent asked(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
  QApplication::sendEvent(control, &asked);
  // A menu that ran its own loop has been dealt with by now and the wait ends at once. For a popup
  // that returned immediately, the wait runs the event loop in which the timer finds it. With no
  // menu it times out and gives false.
  return QTest::qWaitFor([&] { return seen && !QApplication::activePopupWidget(); });
}

LinesInView CountLinesInView(TMemo& memo) {
  LinesInView count;
  const int pitch = memo.LinePitch();
  const int scrolled = memo.verticalScrollBar()->value();
  const int height = memo.viewport()->height();
  int line = 0;
  QTextDocument* text = memo.document();
  for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
    // Asking for the rectangle makes the layout compute the block's lines; a block not laid out
    // yet would count none and shift the numbers of the lines after it.
    text->documentLayout()->blockBoundingRect(block);  // laid out
    for (int i = 0; i < block.layout()->lineCount(); ++i, ++line) {
      const int top = line * pitch - scrolled, bottom = top + pitch;
      // A line that merely touches an edge of the view counts as neither whole nor cut.
      if (bottom <= 0 || top >= height) continue;
      ++(top >= 0 && bottom <= height ? count.whole : count.cut);
    }
  }
  return count;
}

QList<LineInk> InkAgainstPitches(TMemo& memo, Lines which) {
  QList<LineInk> inks;
  const int pitch = memo.LinePitch();
  QWidget* view = memo.viewport();
  const qreal scale = view->devicePixelRatioF();
  const int scrolled = memo.verticalScrollBar()->value();
  // Each line is drawn alone into a band higher and lower than its pitch by
  // a pitch or its own height, whichever is more, moved from where the view
  // draws it by a whole number of device pixels.
  const int unit = WholeDeviceOffset(1, scale);
  QImage band;
  // A pixel with the least opacity counts as ink, so the faint edges of smoothed glyphs are
  // measured too.
  auto inkRow = [&](int y) {
    const auto* row = reinterpret_cast<const QRgb*>(band.constScanLine(y));
    return std::any_of(row, row + band.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; });
  };
  int number = 0;
  QTextDocument* text = memo.document();
  for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
    text->documentLayout()->blockBoundingRect(block);  // laid out
    QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i, ++number) {
      const int top = number * pitch - scrolled;  // in the view
      // Lines up to one pitch outside the view are kept, since their ink may reach into it.
      const bool nearTheView = top + pitch >= -pitch && top <= view->height() + pitch;
      if (which == Lines::NearTheView && !nearTheView) continue;
      const QTextLine line = layout->lineAt(i);
      // The extra unit makes up for rounding the band's top to a multiple of unit. At scale 1.25,
      // unit is 4; with a pitch and a line height of 17 the margin is 21, and a line at 10 gets
      // its band from -8, which still leaves 18 above the pitch.
      const int margin = std::max(pitch, qCeil(line.height())) + unit;
      const QSize size(qCeil(view->width() * scale), qCeil((pitch + 2 * margin) * scale));
      if (band.size() != size) {
        band = QImage(size, QImage::Format_ARGB32_Premultiplied);
        band.setDevicePixelRatio(scale);
      }
      // The band's top in the view: at most a margin above the pitch.
      const int bandTop = unit * static_cast<int>(std::floor(double(top - margin) / unit)) + unit;
      // The band is reused while its size stays the same, so the ink of the line before has to be
      // wiped.
      band.fill(Qt::transparent);
      QPainter painter(&band);
      painter.setPen(Qt::black);
      // Less the scroll position, text coordinates become the view's; less bandTop, they become
      // the band's.
      painter.translate(0, -bandTop - scrolled);  // as the view translates by its scroll position
      line.draw(&painter, layout->position());
      painter.end();
      int first = 0, last = band.height() - 1;
      while (first <= last && !inkRow(first)) ++first;
      // The line gets no entry, but its number is still used up, so later lines keep their place.
      if (first > last) continue;  // a blank line
      while (!inkRow(last)) --last;
      // Turns rows of the band into device rows of the view. With bandTop a whole number of device
      // pixels, the rounding merely removes floating-point error.
      const int deviceTop = qRound(bandTop * scale);
      first += deviceTop;
      last += deviceTop;
      const int pitchFirst = static_cast<int>(std::floor(top * scale + 1e-9));
      const int pitchLast = static_cast<int>(std::ceil((top + pitch) * scale - 1e-9)) - 1;
      // The values follow the order of LineInk's fields. Ink starting two rows above the pitch
      // gives 2 for rowsAbove and -2 for first.
      inks << LineInk{number,
                      block.text().mid(line.textStart(), line.textLength()),
                      std::max(0, pitchFirst - first),
                      std::max(0, last - pitchLast),
                      first - pitchFirst,
                      last - pitchFirst,
                      pitchLast + 1 - pitchFirst};
    }
  }
  // Sorted by the larger of the two overreaches; the stable sort keeps lines that reach equally
  // far in the order of the text.
  std::stable_sort(inks.begin(), inks.end(), [](const LineInk& a, const LineInk& b) {
    return std::max(a.rowsAbove, a.rowsBelow) > std::max(b.rowsAbove, b.rowsBelow);
  });
  return inks;
}

}  // namespace transport::testing

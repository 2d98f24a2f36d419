#include "ui/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace transport {
namespace {

// One axis of FitFrame: the start and length of [start, start + length)
// brought inside [first, first + room).
void Fit(int& start, int& length, int first, int room) {
  if (length >= room) {
    start = first;
    length = room;
  } else {
    start = std::clamp(start, first, first + room - length);
  }
}

// What Qt makes of a position or length in device-independent pixels, in
// device pixels: it rounds.
int ToDevice(int logical, qreal scale) { return qRound(logical * scale); }

// The bounds of the device pixels that Qt shows rounded as logical ones.
int MostDevicePixels(int logical, qreal scale) {
  return static_cast<int>(std::floor((logical + 0.5) * scale));
}
int LeastDevicePixels(int logical, qreal scale) {
  return std::max(0, static_cast<int>(std::ceil((logical - 0.5) * scale)));
}

// One axis of FitFrameAtScale: the frame [start, start + length), with its
// margins before and after the client area, moved or cut until it lies in
// device pixels inside [first, first + room), whatever device pixels Qt
// rounded each of these from.
void FitAtScale(int& start, int& length, int before, int after, int first, int room, qreal scale) {
  const int deviceFirst = first == 0 ? 0 : MostDevicePixels(first, scale);
  const int deviceEnd =
      (first == 0 ? 0 : LeastDevicePixels(first, scale)) + LeastDevicePixels(room, scale);
  auto frameStart = [&] {
    return ToDevice(start + before, scale) - MostDevicePixels(before, scale);
  };
  auto frameEnd = [&] {
    return ToDevice(start + before, scale) + ToDevice(length - before - after, scale) +
           MostDevicePixels(after, scale);
  };
  while (frameStart() < deviceFirst && length > before + after) {
    ++start;
    --length;
  }
  while (frameEnd() > deviceEnd && length > before + after) {
    if (start > first) {
      --start;
    } else {
      --length;
    }
  }
}

QMargins FrameMargins(const QWidget& window) {
  const QRect frame = window.frameGeometry(), client = window.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

// Fits the window when it opens and once more when the window manager first
// gives it a frame; never after, so that the user's own moves stand.
class Placer : public QObject {
 public:
  Placer(QWidget* window, QPoint topLeft, QSize bars)
      : QObject(window),
        window_(window),
        topLeft_(topLeft),
        clientSize_(window->size()),
        bars_(bars) {
    Place();
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto type = event->type();
    if (watched == window_ && (type == QEvent::Move || type == QEvent::Resize) &&
        FrameMargins(*window_) != QMargins()) {
      window_->removeEventFilter(this);
      Place();
      deleteLater();
    }
    return false;
  }

 private:
  void Place() {
    const QScreen* screen = QGuiApplication::screenAt(topLeft_);
    if (!screen) screen = window_->screen();
    if (!screen) return;
    const QMargins margins = FrameMargins(*window_);
    // Device pixels are counted from the screen's corner, where they meet
    // the device-independent ones.
    const QPoint origin = screen->geometry().topLeft();
    const QRect frame = FitFrameAtScale(QRect(topLeft_ - origin, clientSize_.grownBy(margins)),
                                        margins, screen->availableGeometry().translated(-origin),
                                        bars_, screen->devicePixelRatio())
                            .translated(origin);
    window_->resize(frame.size().shrunkBy(margins));
    window_->move(frame.topLeft());
  }

  QWidget* window_;
  const QPoint topLeft_;
  const QSize clientSize_;
  const QSize bars_;
};

}  // namespace

QRect FitFrame(const QRect& frame, const QRect& available, QSize bars) {
  int left = frame.left(), width = frame.width(), top = frame.top(), height = frame.height();
  const bool cutAcross = width > available.width(), cutDown = height > available.height();
  if (cutDown && !cutAcross) width += bars.width();
  if (cutAcross && !cutDown) height += bars.height();
  Fit(left, width, available.left(), available.width());
  Fit(top, height, available.top(), available.height());
  return {left, top, width, height};
}

QRect FitFrameAtScale(const QRect& frame, const QMargins& margins, const QRect& available,
                      QSize bars, qreal scale) {
  const QRect fitted = FitFrame(frame, available, bars);
  int left = fitted.left(), width = fitted.width(), top = fitted.top(), height = fitted.height();
  FitAtScale(left, width, margins.left(), margins.right(), available.left(), available.width(),
             scale);
  FitAtScale(top, height, margins.top(), margins.bottom(), available.top(), available.height(),
             scale);
  return {left, top, width, height};
}

void PlaceOnScreen(QWidget* window, QPoint topLeft, QSize bars) {
  new Placer(window, topLeft, bars);
}

}  // namespace transport

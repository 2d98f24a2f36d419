#include "ui/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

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

QMargins FrameMargins(const QWidget& window) {
  const QRect frame = window.frameGeometry(), client = window.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

// Fits the window when it opens and once more when the window manager first
// gives it a frame; never after, so that the user's own moves stand.
class Placer : public QObject {
 public:
  Placer(QWidget* window, QPoint topLeft)
      : QObject(window), window_(window), topLeft_(topLeft), clientSize_(window->size()) {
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
    const QRect frame =
        FitFrame(QRect(topLeft_, clientSize_.grownBy(margins)), screen->availableGeometry());
    window_->resize(frame.size().shrunkBy(margins));
    window_->move(frame.topLeft());
  }

  QWidget* window_;
  const QPoint topLeft_;
  const QSize clientSize_;
};

}  // namespace

QRect FitFrame(const QRect& frame, const QRect& available) {
  int left = frame.left(), width = frame.width(), top = frame.top(), height = frame.height();
  Fit(left, width, available.left(), available.width());
  Fit(top, height, available.top(), available.height());
  return {left, top, width, height};
}

void PlaceOnScreen(QWidget* window, QPoint topLeft) { new Placer(window, topLeft); }

}  // namespace transport

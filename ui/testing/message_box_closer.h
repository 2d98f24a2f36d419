// For tests: closes the modal message boxes that come up while a call runs,
// so that their exec() returns and the call with it.
#pragma once

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

namespace transport::testing {

// Watches for message boxes from construction to destruction: hands each
// one that comes up to inspect, then presses key in it. The box may come up
// late, so the watch is kept up until the end. A box that the key leaves
// open is rejected after a second, and the watcher tells so.
class MessageBoxCloser {
 public:
  using Inspect = std::function<void(QMessageBox&)>;

  explicit MessageBoxCloser(Qt::Key key = Qt::Key_Return, Inspect inspect = {})
      : key_(key), inspect_(std::move(inspect)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Watch(); });
    timer_.start();
  }

  // The texts of the boxes seen so far, in order.
  const QStringList& texts() const { return texts_; }
  // True when some box stayed open after its key.
  bool leftOpen() const { return leftOpen_; }

 private:
  void Watch() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (box != handled_) {
      handled_ = box;
      ticksOpen_ = 0;
      texts_ << box->text();
      if (inspect_) inspect_(*box);
      QTest::keyClick(box, key_);
    } else if (++ticksOpen_ > 100) {
      leftOpen_ = true;
      box->reject();
    }
  }

  const Qt::Key key_;
  const Inspect inspect_;
  QTimer timer_;
  QPointer<QMessageBox> handled_;  // nulled when the box goes, even if the next takes its place
  int ticksOpen_ = 0;
  QStringList texts_;
  bool leftOpen_ = false;
};

// box as it shows once it is the active window with its default button in
// focus (marked as focused), as the user sees it; on a busy machine the box
// may come up a moment before.
inline QImage GrabWhenActive(QMessageBox& box) {
  [[maybe_unused]] const bool shown = QTest::qWaitFor(
      [&] {
        return box.isActiveWindow() && box.defaultButton() && box.defaultButton()->hasFocus();
      },
      500);
  return box.grab().toImage();
}

// The top-level widgets that are still there once pending deletions have
// run, by class and object name; a test should leave none.
inline QStringList WindowsLeft() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QStringList left;
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    left << QStringLiteral("%1 %2").arg(QString::fromLatin1(window->metaObject()->className()),
                                        window->objectName());
  }
  return left;
}

}  // namespace transport::testing

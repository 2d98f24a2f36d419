#include "ui/message_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>

#include "ui/classic_look.h"

namespace transport {
namespace {

// Qt centres a dialog on its parent; this one goes to the middle of the
// screen once its size is known, and stays there. To the window manager it is a dialog of
// fixed size, modal, over its parent (its transient parent), asking for no
// minimise or maximise button. A window manager that minimises it all the
// same (openbox draws both buttons on every window, and minimises the
// parent with it) gets both windows back at once: a box that waits for an
// answer never leaves an empty screen.
class ScreenCentredMessageBox : public QMessageBox {
 public:
  ScreenCentredMessageBox(const QString& title, const QString& text, QWidget* parent)
      : QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, parent,
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                        Qt::MSWindowsFixedSizeDialogHint) {
    setWindowModality(Qt::ApplicationModal);
    if (parent) parent->window()->installEventFilter(this);
  }

 protected:
  void changeEvent(QEvent* event) override {
    QMessageBox::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) RestoreIfMinimised();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) RestoreIfMinimised();
    return QMessageBox::eventFilter(watched, event);
  }

  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    // Once, as it opens. Shown again (after a minimise) it stays where it
    // was: placed anew by a frame the window manager has given it since, it
    // would come back lower by half the frame's title bar.
    if (placed_) return;
    placed_ = true;
    // Laid out by now: its size, told to the window manager as both the
    // least and the most.
    setFixedSize(size());
    // The client area is centred, not the frame: before the window manager
    // has told its frame (on a busy machine, after the box has shown), the
    // frame is unknown, and a frame placed as the client area would be
    // would put the box lower and to the right by the frame's borders.
    if (const QScreen* display = screen()) {
      QRect client = geometry();
      client.moveCenter(display->availableGeometry().center());
      setGeometry(client);
    }
  }

 private:
  // Once the window manager has finished what it is doing.
  void RestoreIfMinimised() {
    QMetaObject::invokeMethod(
        this,
        [this] {
          QWidget* under = parentWidget() ? parentWidget()->window() : nullptr;
          if (under && under->isMinimized()) under->showNormal();
          if (isMinimized()) {
            showNormal();
            raise();
            activateWindow();
          }
        },
        Qt::QueuedConnection);
  }

  bool placed_ = false;
};

}  // namespace

QString ApplicationTitle(const QString& executablePath) {
  const QString name = QFileInfo(executablePath).fileName();
  const QString stem = name.left(name.indexOf(QLatin1Char('.')));
  return stem.left(1) + stem.mid(1).toLower();
}

int TitleRoom(const QString& title) {
  // Title bars drawn by the program itself (Qt's own decorations on a
  // Wayland desktop without server-side ones) centre a bold title between
  // the window's icon and its three buttons, and clip it there.
  QFont bold = QApplication::font();
  bold.setBold(true);
  if (QFontInfo(bold).pixelSize() < 14) bold.setPixelSize(14);
  return QFontMetrics(bold).horizontalAdvance(title) + 2 * kTitleBarButtonsWidth;
}

void ShowMessage(QWidget* parent, const QString& text) {
  const QString title = ApplicationTitle(QCoreApplication::applicationFilePath());
  ScreenCentredMessageBox box(title, text, parent);
  // Qt sizes the box to its text; it is made wide enough for its whole title.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(TitleRoom(title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  // The window's look, not the desktop's: one look for the whole program.
  UseClassicLook(&box);
  box.exec();
}

}  // namespace transport

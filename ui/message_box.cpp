#include "ui/message_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace transport {
namespace {

// Qt centres a dialog on its parent; this one goes to the middle of the
// screen once its size is known.
class ScreenCentredMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (const QScreen* display = screen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(display->availableGeometry().center());
      move(frame.topLeft());
    }
  }
};

}  // namespace

QString ApplicationTitle(const QString& executablePath) {
  const QString name = QFileInfo(executablePath).fileName();
  const QString stem = name.left(name.indexOf(QLatin1Char('.')));
  return stem.left(1) + stem.mid(1).toLower();
}

void ShowMessage(QWidget* parent, const QString& text) {
  ScreenCentredMessageBox box(QMessageBox::NoIcon,
                              ApplicationTitle(QCoreApplication::applicationFilePath()), text,
                              QMessageBox::NoButton, parent);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

}  // namespace transport

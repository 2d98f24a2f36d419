#include "ui/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace transport {

BusyCursor::BusyCursor() {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  // The window system would otherwise see the change only once the event
  // loop runs again, after the work.
  QGuiApplication::sync();
}

BusyCursor::~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace transport

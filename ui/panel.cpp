#include "ui/panel.h"

#include <QAccessible>

TPanel::TPanel(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setAlignment(Qt::AlignCenter);
  setWordWrap(false);
  setAutoFillBackground(true);
  setTextFormat(Qt::PlainText);
}

void TNoticePanel::Announce() {
  // Screen readers read a notification out when it comes into view; one
  // that is already in view is told it came again.
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

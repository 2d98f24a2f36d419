#include "ui/panel.h"

TPanel::TPanel(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setAlignment(Qt::AlignCenter);
  setWordWrap(false);
  setAutoFillBackground(true);
  setTextFormat(Qt::PlainText);
}

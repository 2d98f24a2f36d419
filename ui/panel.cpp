#include "ui/panel.h"

#include <QAccessible>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace {

// The width that text takes in font, its ink included: an italic's last
// letter reaches beyond its advance.
qreal CaptionWidth(const QFont& font, const QString& text) {
  const QFontMetricsF metrics(font);
  const QRectF ink = metrics.boundingRect(text);
  return std::max(metrics.horizontalAdvance(text), ink.right()) - std::min(0.0, ink.left());
}

}  // namespace

TPanel::TPanel(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setAlignment(Qt::AlignCenter);
  setWordWrap(false);
  setAutoFillBackground(true);
  setTextFormat(Qt::PlainText);
}

void TPanel::SetCaptionShrinksToFit(bool on) {
  captionShrinksToFit_ = on;
  update();
}

QFont TPanel::CaptionFont() const {
  QFont caption = font();
  const qreal room = contentsRect().width();
  if (!captionShrinksToFit_ || text().isEmpty() || CaptionWidth(caption, text()) <= room) {
    return caption;
  }
  // The largest whole pixel size below the designed one at which it fits.
  int size = QFontInfo(caption).pixelSize() - 1;
  for (; size > 1; --size) {
    caption.setPixelSize(size);
    if (CaptionWidth(caption, text()) <= room) break;
  }
  caption.setPixelSize(std::max(size, 1));
  return caption;
}

void TPanel::paintEvent(QPaintEvent* event) {
  const QFont caption = CaptionFont();
  if (caption == font()) {
    QLabel::paintEvent(event);
    return;
  }
  // As QLabel draws a plain-text caption, in the smaller font.
  QPainter painter(this);
  drawFrame(&painter);
  painter.setFont(caption);
  style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                        isEnabled(), text(), foregroundRole());
}

void TNoticePanel::Announce() {
  // Screen readers read a notification out when it comes into view; one
  // that is already in view is told it came again.
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

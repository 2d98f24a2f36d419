#include "ui/memo.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

namespace {

// The ink of a text's lines about their baseline, in device pixels: the
// most rows that any line's ink takes above the row under its baseline,
// and from that row down.
struct InkRows {
  int above = 0, below = 0;
};

// The least whole number of pixels, from at least, that is also a whole
// number of device pixels at scale (where there is one nearby): a line
// drawn that far off lands on the same fraction of a device pixel.
int WholeDeviceOffset(int at, qreal scale) {
  for (int offset = at; offset < at + 64; ++offset) {
    const qreal device = offset * scale;
    if (std::abs(device - std::round(device)) < 1e-9) return offset;
  }
  return at;
}

// Each line of document drawn alone, its baseline on a device pixel's edge,
// and its rows of ink counted; nothing where no line has ink.
std::optional<InkRows> MeasureInk(QTextDocument& document, qreal scale) {
  std::optional<InkRows> ink;
  QImage band;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    document.documentLayout()->blockBoundingRect(block);  // laid out
    const QTextLayout* layout = block.layout();
    if (!layout || block.text().trimmed().isEmpty()) continue;
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      // Room for the glyphs and for whatever reaches past the line's box:
      // its height above the baseline and below it, with a margin.
      const int reach = qCeil(line.height()) + 16;
      const int baseline = WholeDeviceOffset(reach, scale);
      const QSize size(qCeil((line.naturalTextWidth() + 2 * reach) * scale),
                       qCeil((baseline + reach) * scale));
      if (band.size() != size) {
        band = QImage(size, QImage::Format_ARGB32_Premultiplied);
        band.setDevicePixelRatio(scale);
      }
      band.fill(Qt::transparent);
      QPainter painter(&band);
      painter.setPen(Qt::black);
      line.draw(&painter, QPointF(reach - line.x(), baseline - line.y() - line.ascent()));
      painter.end();
      auto inkRow = [&band](int y) {
        const auto* row = reinterpret_cast<const QRgb*>(band.constScanLine(y));
        return std::any_of(row, row + band.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; });
      };
      int first = 0, last = band.height() - 1;
      while (first <= last && !inkRow(first)) ++first;
      if (first > last) continue;
      while (!inkRow(last)) --last;
      const int baselineRow = qRound(baseline * scale);
      const InkRows rows{baselineRow - first, last + 1 - baselineRow};
      ink =
          ink ? InkRows{std::max(ink->above, rows.above), std::max(ink->below, rows.below)} : rows;
    }
  }
  return ink;
}

// Where the baselines go, in pixels below the tops of the lines' pitches,
// in steps of 1/64 (the steps of Qt's text layout), within a pitch of where
// the ink would be centred: where the ink reaches least beyond the pitches,
// then as much above as below, then nearest the middle. Qt draws a line's
// glyphs from its baseline rounded to a whole device pixel, and at a
// fractional scale the pitches start at different fractions of a device
// pixel; a row of device pixels that two pitches share belongs to both.
qreal BaselineForInk(const InkRows& ink, int pitch, qreal scale) {
  const qreal devicePitch = pitch * scale;
  // The fractions at which the pitches start in the view, at every whole
  // line the view is scrolled to: they repeat within 64 lines.
  std::set<int> starts;  // in 1/64 of a device pixel
  for (int q = 0; q < 64; ++q) {
    const qreal start = q * devicePitch;
    const int fraction = qRound((start - std::floor(start)) * 64) % 64;
    starts.insert(fraction);
    starts.insert((64 - fraction) % 64);
  }
  const int centred = qRound((devicePitch + ink.above - ink.below) / 2 / scale * 64);
  qreal best = 0;
  std::tuple<int, int, qreal> bestCost{-1, 0, 0};
  for (int step = centred - 64 * pitch; step <= centred + 64 * pitch; ++step) {
    const qreal baseline = step / 64.0;
    int total = 0, side = 0;
    for (int start : starts) {
      const qreal fraction = start / 64.0;
      const int end = static_cast<int>(std::ceil(fraction + devicePitch - 1e-9));
      // A 1/32 of a device pixel either way, as Qt's own rounding may go.
      for (qreal nudge : {-1.0 / 32, 0.0, 1.0 / 32}) {
        const int row = static_cast<int>(std::floor(fraction + baseline * scale + nudge + 0.5));
        const int above = std::max(0, ink.above - row), below = std::max(0, row + ink.below - end);
        total = std::max(total, above + below);
        side = std::max(side, std::max(above, below));
      }
    }
    const qreal offCentre = std::abs(2 * baseline * scale - ink.above + ink.below - devicePitch);
    const std::tuple<int, int, qreal> cost{total, side, offCentre};
    if (std::get<0>(bestCost) < 0 || cost < bestCost) {
      bestCost = cost;
      best = baseline;
    }
  }
  return best;
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setUndoRedoEnabled(false);
  setReadOnly(true);
  // The caret shows where the focus is, and the keys move it, as in a
  // Windows memo.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::StrongFocus);
  setTabChangesFocus(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QTextEdit::WidgetWidth);
  // The padding is the box's own, outside the text area, so that the text
  // area's top is a line's top at every scroll position; the box paints it,
  // and so covers every pixel of its place at any scale.
  document()->setDocumentMargin(0);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TMemo::KeepWholeLines);
}

void TMemo::SetLines(const QStringList& lines) {
  setPlainText(lines.join(QLatin1Char('\n')));
  FitLinesToPitch();
}

void TMemo::SetFontOf(const QString& text, const QFont& font) {
  if (text.isEmpty()) return;
  QTextCharFormat format;
  format.setFont(font);
  for (QTextCursor found = document()->find(text); !found.isNull();
       found = document()->find(text, found)) {
    found.mergeCharFormat(format);
  }
  FitLinesToPitch();
}

void TMemo::SetLinePitch(int pitch) {
  pitch_ = pitch;
  FitLinesToPitch();
  verticalScrollBar()->setSingleStep(pitch);
  FitTextAreaToWholeLines();
}

void TMemo::FitLinesToPitch() {
  if (pitch_ <= 0) return;
  // Every line of the text a pitch high, wrapped ones too: a fixed line
  // height and no margins between paragraphs.
  QTextBlockFormat lines;
  lines.setLineHeight(pitch_, QTextBlockFormat::FixedHeight);
  lines.setTopMargin(0);
  lines.setBottomMargin(0);
  QTextCursor all(document());
  all.select(QTextCursor::Document);
  all.mergeBlockFormat(lines);
  QTextFrame* root = document()->rootFrame();
  QTextFrameFormat frame = root->frameFormat();
  frame.setTopMargin(0);
  frame.setBottomMargin(0);
  root->setFrameFormat(frame);

  // Qt sets the baseline of a line of fixed height at a share of that
  // height, whatever the face; it is measured, as is the ink, on a copy of
  // the text laid out on its own at the memo's width (the memo lays its
  // text out only once it is shown).
  const std::unique_ptr<QTextDocument> copy(document()->clone());
  copy->setTextWidth(TextWidth() > 0 ? TextWidth() : -1);
  const QTextBlock first = copy->firstBlock();
  copy->documentLayout()->blockBoundingRect(first);  // laid out
  if (!first.layout() || first.layout()->lineCount() == 0) return;
  const QTextLine line = first.layout()->lineAt(0);
  const qreal laidOut = line.y() + line.ascent();
  const std::optional<InkRows> ink = MeasureInk(*copy, devicePixelRatioF());
  if (!ink) return;
  const qreal wanted = BaselineForInk(*ink, pitch_, devicePixelRatioF());

  // The whole text moved by the difference, in Qt's steps of 1/64 pixel; a
  // negative margin at its end keeps its height at a whole number of
  // pitches, whatever width it is laid out at.
  const qreal shift = std::round((wanted - laidOut) * 64) / 64;
  frame.setTopMargin(shift);
  frame.setBottomMargin(-shift);
  root->setFrameFormat(frame);
}

int TMemo::LinesInView() const {
  if (pitch_ <= 0) return 0;
  return (contentsRect().height() - kPadding) / pitch_;
}

int TMemo::TextWidth() const {
  return contentsRect().width() - verticalScrollBar()->sizeHint().width() - 2 * kPadding;
}

bool TMemo::event(QEvent* event) {
  const bool handled = QTextEdit::event(event);
  // On a screen of another scale, the ink falls on other device pixels.
  bool rescaled = event->type() == QEvent::ScreenChangeInternal;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
  rescaled |= event->type() == QEvent::DevicePixelRatioChange;
#endif
  if (rescaled) FitLinesToPitch();
  return handled;
}

void TMemo::changeEvent(QEvent* event) {
  QTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitLinesToPitch();
}

void TMemo::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  FitTextAreaToWholeLines();
}

void TMemo::FitTextAreaToWholeLines() {
  const int height = contentsRect().height();
  const int shown = pitch_ > 0 ? LinesInView() * pitch_ : height - 2 * kPadding;
  setViewportMargins(kPadding, kPadding, kPadding, std::max(0, height - kPadding - shown));
}

void TMemo::KeepWholeLines(int value) {
  QScrollBar* bar = verticalScrollBar();
  const int pitch = pitch_;
  if (pitch <= 0 || value % pitch == 0 || value == bar->maximum()) {
    shownValue_ = value;
    return;
  }
  const int line = value / pitch + (value > shownValue_ ? 1 : 0);
  shownValue_ = std::clamp(line * pitch, bar->minimum(), bar->maximum());
  bar->setValue(shownValue_);
}

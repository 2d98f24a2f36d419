#include "ui/memo.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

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
  // Qt leaves the last line's margin out of the text's height: the text is
  // made to end on a whole pitch, at whatever width it is laid out, so that
  // the last scroll position shows whole lines as well.
  connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          &TMemo::EndOnAWholePitch);
}

void TMemo::SetLines(const QStringList& lines) { setPlainText(lines.join(QLatin1Char('\n'))); }

void TMemo::SetLinePitch(int pitch) {
  pitch_ = pitch;
  // The ink of the text, above and below the baseline.
  const QFontMetricsF metrics(font());
  qreal above = 0, below = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    if (block.text().trimmed().isEmpty()) continue;
    const QRectF ink = metrics.tightBoundingRect(block.text());
    above = std::max(above, -ink.top());
    below = std::max(below, ink.bottom());
  }
  const qreal baseline = (pitch + above - below) / 2;  // from the top of the line's pitch

  // Qt puts the baseline of a line of fixed height at a fixed share of that
  // height; measured, so that the margin that makes up the pitch sets the
  // baseline where it belongs.
  auto apply = [this](const QTextBlockFormat& format) {
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(format);
  };
  QTextBlockFormat trial;
  trial.setLineHeight(pitch, QTextBlockFormat::FixedHeight);
  trial.setTopMargin(0);
  trial.setBottomMargin(0);
  apply(trial);
  qreal share = 0.8;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    document()->documentLayout()->blockBoundingRect(block);  // lays the block out
    if (block.text().isEmpty() || !block.layout() || block.layout()->lineCount() == 0) continue;
    const QTextLine line = block.layout()->lineAt(0);
    share = (line.y() + line.ascent()) / pitch;
    break;
  }
  QTextBlockFormat format;
  if (baseline <= share * pitch) {  // the line higher, the rest of the pitch below it
    const qreal height = baseline / share;
    format.setLineHeight(height, QTextBlockFormat::FixedHeight);
    format.setTopMargin(0);
    format.setBottomMargin(pitch - height);
  } else {  // the line lower, the rest above it
    const qreal height = (pitch - baseline) / (1 - share);
    format.setLineHeight(height, QTextBlockFormat::FixedHeight);
    format.setTopMargin(pitch - height);
    format.setBottomMargin(0);
  }
  apply(format);
  EndOnAWholePitch();
  verticalScrollBar()->setSingleStep(pitch);
  FitTextAreaToWholeLines();
}

void TMemo::EndOnAWholePitch() {
  if (pitch_ <= 0) return;
  QTextFrame* root = document()->rootFrame();
  QTextFrameFormat frame = root->frameFormat();
  const qreal height = document()->documentLayout()->documentSize().height() - frame.bottomMargin();
  const qreal missing = std::ceil(height / pitch_ - 1e-6) * pitch_ - height;
  if (std::abs(frame.bottomMargin() - missing) < 1e-6) return;
  frame.setBottomMargin(missing);
  root->setFrameFormat(frame);
}

int TMemo::LinesInView() const {
  if (pitch_ <= 0) return 0;
  return (contentsRect().height() - kPadding) / pitch_;
}

int TMemo::TextWidth() const {
  return contentsRect().width() - verticalScrollBar()->sizeHint().width() - 2 * kPadding;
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

// A memo: read-only lines of text in a sunken box with a vertical scroll
// bar, as a Windows memo shows them: a caret that the keys move, lines
// wrapped at the box's width, and Tab that leaves it.
//
// It shows whole lines only, at a fixed pitch: the text area holds as many
// whole lines as fit, the strip left below them stays blank, and every way
// of scrolling moves in whole lines.
#pragma once

#include <QStringList>
#include <QTextEdit>

class TMemo : public QTextEdit {
  Q_OBJECT

 public:
  explicit TMemo(QWidget* parent = nullptr);

  // Shows lines, one per paragraph.
  void SetLines(const QStringList& lines);
  // Lays the text out pitch pixels apart, each line's ink centred in its
  // pitch, and fits the text area to whole lines. Call after the font is set.
  void SetLinePitch(int pitch);
  int LinePitch() const { return pitch_; }
  // How many whole lines the text area shows.
  int LinesInView() const;
  // The width at which lines wrap.
  int TextWidth() const;

  // The blank room between the box's frame and its text, on every side.
  static constexpr int kPadding = 4;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitTextAreaToWholeLines();
  void EndOnAWholePitch();
  // Moves a scroll position that falls inside a line to the line's edge, in
  // the way the view was moving.
  void KeepWholeLines(int value);

  int pitch_ = 0;
  int shownValue_ = 0;
};

// A memo: read-only lines of text in a sunken box with a vertical scroll
// bar, as a Windows memo shows them: a caret that the keys move, lines
// wrapped at the box's width, and Tab that leaves it.
//
// It shows whole lines only, at a fixed pitch: the text area holds as many
// whole lines as fit, the strip left below them stays blank, and every way
// of scrolling moves in whole lines. The ink of every line is centred in
// its pitch as the lines' ink, measured, and the screen's scale allow, so
// that no row of a line out of view shows in the view and no row of a line
// in view is cut off; where the ink is taller than the pitch, it reaches
// into the neighbouring pitches as little as it must, as much above as
// below.
#pragma once

#include <QStringList>
#include <QTextEdit>

class QFont;

class TMemo : public QTextEdit {
  Q_OBJECT

 public:
  explicit TMemo(QWidget* parent = nullptr);

  // Shows lines, one per paragraph, in the memo's font.
  void SetLines(const QStringList& lines);
  // Draws every occurrence of text in the lines in font instead. Call after
  // SetLines.
  void SetFontOf(const QString& text, const QFont& font);
  // Lays the text out pitch pixels apart, each line's ink centred in its
  // pitch, and fits the text area to whole lines. Precondition: pitch > 0.
  void SetLinePitch(int pitch);
  int LinePitch() const { return pitch_; }
  // How many whole lines the text area shows.
  int LinesInView() const;
  // The width at which lines wrap.
  int TextWidth() const;

  // The blank room between the box's frame and its text, on every side.
  static constexpr int kPadding = 4;

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Gives every line the pitch, and moves them all by as much as centres
  // their ink: once for the text, the font and the screen's scale, never in
  // answer to the layout's own changes.
  void FitLinesToPitch();
  void FitTextAreaToWholeLines();
  // Moves a scroll position that falls inside a line to the line's edge, in
  // the way the view was moving.
  void KeepWholeLines(int value);

  int pitch_ = 0;
  int shownValue_ = 0;
};

// A panel: a filled rectangle with a raised one-pixel bevel and a caption
// drawn on one line, centred, clipped at the edges. The caption is the Qt
// property "text".
#pragma once

#include <QFont>
#include <QLabel>

class TPanel : public QLabel {
  Q_OBJECT

 public:
  explicit TPanel(QWidget* parent = nullptr);

  // Where on, a caption wider than the panel is drawn in a smaller size of
  // the panel's font, just enough to show it whole, instead of clipped.
  void SetCaptionShrinksToFit(bool on);
  // The font the caption is drawn in: the panel's, or the smaller one.
  QFont CaptionFont() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool captionShrinksToFit_ = false;
};

// A panel whose caption is news, such as a result: screen readers meet it as
// a notification, and read its caption out whenever it is announced,
// wherever the keyboard focus is.
class TNoticePanel : public TPanel {
  Q_OBJECT

 public:
  using TPanel::TPanel;

  // Has screen readers read the caption, as it is now, out.
  void Announce();
};

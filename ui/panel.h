// A panel: a filled rectangle with a raised one-pixel bevel and a caption
// drawn on one line, centred, clipped at the edges. The caption is the Qt
// property "text".
#pragma once

#include <QLabel>

class TPanel : public QLabel {
  Q_OBJECT

 public:
  explicit TPanel(QWidget* parent = nullptr);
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

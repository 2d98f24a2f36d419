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

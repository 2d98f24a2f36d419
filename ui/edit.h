// An edit box: one line of text. As in a Windows single-line edit box, only
// the first line of text pasted or dropped in goes in: a number copied with
// its line break, as from a spreadsheet, reads as the number.
#pragma once

#include <QClipboard>
#include <QLineEdit>

class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEdit(QWidget* parent = nullptr);

  // Puts the first line of the clipboard's text (mode: the clipboard, or the
  // X11 selection) in place of the selected text, or at the cursor.
  void PasteFirstLine(QClipboard::Mode mode = QClipboard::Clipboard);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

namespace transport {

// text up to its first line break (LF, CR, or a Unicode line or paragraph
// separator); all of it where it has none.
QString FirstLine(const QString& text);

}  // namespace transport

/*
 * Cuts text that is pasted or dropped into the box at its first line break. Pastes by key, middle
 * click and context menu end in PasteFirstLine, which reads the clipboard itself; a drop is
 * rebuilt with the shortened text and handed to QLineEdit, which inserts it. Key presses and mouse
 * releases that are no paste go to QLineEdit unchanged.
 */
#include "ui/edit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::PasteFirstLine(QClipboard::Mode mode) {
  if (isReadOnly()) return;
  const QString text = transport::FirstLine(QGuiApplication::clipboard()->text(mode));
  // Inserting an empty text still deletes the selection, so "\n20" pasted over a selected 7 leaves
  // nothing of the 7.
  if (!text.isEmpty() || hasSelectedText()) insert(text);
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  if (!event->matches(QKeySequence::Paste)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // On X11, Ctrl+Shift+Insert pastes the selection, as QLineEdit does it.
  const bool selection = event->key() == Qt::Key_Insert &&
                         event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                         QGuiApplication::clipboard()->supportsSelection();
  PasteFirstLine(selection ? QClipboard::Selection : QClipboard::Clipboard);
  event->accept();
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The X11 middle-click paste; the press has put the cursor in place.
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
      !isReadOnly()) {
    // insert would replace a selection; without one the text goes in at the cursor.
    deselect();
    PasteFirstLine(QClipboard::Selection);
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  // The standard menu's paste item, known by QLineEdit's own caption for it
  // in the user's language (Qt 6.4 gives its items no object names).
  const QString pasteCaption = QCoreApplication::translate("QLineEdit", "&Paste");
  for (QAction* item : menu->actions()) {
    if (item->text().section(QLatin1Char('\t'), 0, 0) != pasteCaption) continue;
    // Cuts the item's link to QLineEdit's own paste, which would otherwise insert the whole text
    // as well.
    item->disconnect(this);
    connect(item, &QAction::triggered, this, [this] { PasteFirstLine(); });
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void TEdit::dropEvent(QDropEvent* event) {
  const QMimeData* dropped = event->mimeData();
  if (!dropped || !dropped->hasText()) {
    QLineEdit::dropEvent(event);
    return;
  }
  QMimeData firstLine;
  firstLine.setText(transport::FirstLine(dropped->text()));
  // The new event only points at firstLine, which has to outlive the call of the base class below.
  QDropEvent trimmed(event->position(), event->possibleActions(), &firstLine, event->buttons(),
                     event->modifiers());
  trimmed.setDropAction(event->dropAction());
  QLineEdit::dropEvent(&trimmed);
  // The sender of the drop sees only the original event, so the outcome is copied back to it.
  event->setDropAction(trimmed.dropAction());
  event->setAccepted(trimmed.isAccepted());
}

namespace transport {

QString FirstLine(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029') return text.left(i);
  }
  return text;
}

}  // namespace transport

// The edit box's pastes: whatever way the user pastes or drops text in, only
// its first line goes in.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

#include "ui/edit.h"
#include "ui/testing/form_test_case.h"

using namespace transport::testing;

// Runs a table of pastes through one edit box of the form, and one calculation with a pasted
// number. The table's rows share a single test function, which fills the clipboard or the
// selection and leaves the way of pasting to PasteInto.
class EditBoxPasteTest : public FormTestCase {
  Q_OBJECT

 private slots:
  void pastesKeepTheFirstLine_data();
  void pastesKeepTheFirstLine();
  void pastedNumberWithItsLineBreakCalculates();
};

namespace {

// CtrlShiftInsert and MiddleClick read the X11 selection; the others take their text from the
// clipboard, Drop included, whose dragged text is copied from there.
enum class Paste { CtrlV, ShiftInsert, CtrlShiftInsert, MiddleClick, ContextMenu, Drop };

// Pastes (or drops) what the clipboard or selection holds into box, as the user does.
void PasteInto(TEdit* box, Paste way) {
  // Four pixels in from the right edge, so that a click or drop lands behind a short text.
  const QPoint end(box->width() - 4, box->height() / 2);  // after the text
  switch (way) {
    case Paste::CtrlV:
      QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
      break;
    case Paste::ShiftInsert:
      QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
      break;
    case Paste::CtrlShiftInsert:
      QTest::keyClick(box, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
      break;
    case Paste::MiddleClick:
      QTest::mouseClick(box, Qt::MiddleButton, {}, end);
      break;
    case Paste::ContextMenu: {
      QContextMenuEvent menuAsked(QContextMenuEvent::Keyboard, end, box->mapToGlobal(end));
      // The event is handled before sendEvent returns, but the box opens its menu with popup,
      // which does not block; hence the wait for an active popup.
      QApplication::sendEvent(box, &menuAsked);
      QMenu* menu = nullptr;
      // On failure QVERIFY leaves only this function: the calling test, already marked as failed,
      // still goes on to its comparison.
      QVERIFY(QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
      }));
      QAction* paste = nullptr;
      for (QAction* item : menu->actions()) {
        const QString caption = QCoreApplication::translate("QLineEdit", "&Paste");
        // The same caption and the same cut at the tab as in TEdit::contextMenuEvent; the two have
        // to change together.
        if (item->text().section(QLatin1Char('\t'), 0, 0) == caption) paste = item;
      }
      QVERIFY(paste);
      paste->trigger();
      // The menu has WA_DeleteOnClose set, so neither menu nor paste may be used after this.
      menu->close();
      break;
    }
    case Paste::Drop: {
      // Qt delivers a drop only in a drag; the box is handed it as Qt would.
      struct DropTarget : TEdit {
        using TEdit::dropEvent;
      };
      QMimeData dragged;
      dragged.setText(QGuiApplication::clipboard()->text());
      QDropEvent drop(QPointF(end), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
      // dropEvent is protected in TEdit. The using declaration makes it reachable through
      // DropTarget, while the pointer keeps the type of a TEdit member, so it can be called on a
      // box that is no DropTarget.
      void (TEdit::*handler)(QDropEvent*) = &DropTarget::dropEvent;
      (box->*handler)(&drop);
      QVERIFY(drop.isAccepted());
      break;
    }
  }
}

}  // namespace

void EditBoxPasteTest::pastesKeepTheFirstLine_data() {
  QTest::addColumn<Paste>("way");
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("before");  // the box's text, its cursor at the end
  QTest::addColumn<QString>("after");
  QTest::newRow("Ctrl+V, a number and its line break") << Paste::CtrlV << "20\n"
                                                       << ""
                                                       << "20";
  QTest::newRow("Ctrl+V, two lines with CR LF") << Paste::CtrlV << "20\r\n30"
                                                << ""
                                                << "20";
  QTest::newRow("Ctrl+V, old Mac line end") << Paste::CtrlV << "20\r30"
                                            << ""
                                            << "20";
  QTest::newRow("Ctrl+V, Unicode line separator") << Paste::CtrlV << "20\u2028"
                                                  << ""
                                                  << "20";
  QTest::newRow("Ctrl+V, one line whole") << Paste::CtrlV << "20 30"
                                          << ""
                                          << "20 30";
  QTest::newRow("Ctrl+V, after what is typed") << Paste::CtrlV << "5\n"
                                               << "1,"
                                               << "1,5";
  // The break is the first character, so the first line is empty; the 20 behind it must not be
  // taken in its stead.
  QTest::newRow("Ctrl+V, an empty first line adds nothing") << Paste::CtrlV << "\n20"
                                                            << "7"
                                                            << "7";
  QTest::newRow("Shift+Insert") << Paste::ShiftInsert << "20\n30"
                                << ""
                                << "20";
  QTest::newRow("context menu") << Paste::ContextMenu << "20\n30"
                                << ""
                                << "20";
  QTest::newRow("drop") << Paste::Drop << "20\n30"
                        << ""
                        << "20";
  QTest::newRow("X11 selection, middle click") << Paste::MiddleClick << "20\n30"
                                               << ""
                                               << "20";
  QTest::newRow("X11 selection, Ctrl+Shift+Insert") << Paste::CtrlShiftInsert << "20\n30"
                                                    << ""
                                                    << "20";
}

void EditBoxPasteTest::pastesKeepTheFirstLine() {
  QFETCH(Paste, way);
  QFETCH(QString, pasted);
  QFETCH(QString, before);
  QFETCH(QString, after);
  QClipboard* clipboard = QGuiApplication::clipboard();
  const bool fromSelection = way == Paste::MiddleClick || way == Paste::CtrlShiftInsert;
  // Without a selection TEdit leaves the middle click to QLineEdit and does not read
  // QClipboard::Selection, so these two rows would show nothing.
  if (fromSelection && !clipboard->supportsSelection()) {
    QSKIP("no X11 selection on this platform: the run on an X server covers it");
  }
  auto* box = form_.control<TEdit>("Edit5");
  box->setText(before);
  // QLineEdit selects its whole text when the focus comes by Tab; setFocus without a reason leaves
  // the cursor where setText put it, at the end.
  box->setFocus();
  clipboard->setText(pasted, fromSelection ? QClipboard::Selection : QClipboard::Clipboard);
  PasteInto(box, way);
  QCOMPARE(box->text(), after);
}

// Carries the paste through to the result: "6\r\n" has to arrive as a plain 6, so that the
// calculation gives no message and shows F min=37.
void EditBoxPasteTest::pastedNumberWithItsLineBreakCalculates() {
  form_.TypeTask(kTaskOf37);
  auto* demand2 = form_.control<TEdit>("Edit8");
  // Selected so that the paste replaces what the box holds instead of adding to it.
  demand2->selectAll();
  demand2->setFocus();
  QGuiApplication::clipboard()->setText(QStringLiteral("6\r\n"));
  QTest::keyClick(demand2, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(form_.ClickAndCloseMessages("Button1"), QStringList{});
  QCOMPARE(form_.textOf("Panel9"), QStringLiteral("F min=37"));
}

QTEST_MAIN(EditBoxPasteTest)
#include "edit_box_paste_test.moc"

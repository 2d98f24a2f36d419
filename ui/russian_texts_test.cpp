// Russian throughout: the texts that Qt itself shows in the window are
// Russian, whatever the desktop's language (run under the C locale).
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include "ui/memo.h"
#include "ui/testing/form_test_case.h"

using namespace transport::testing;

class RussianTextsTest : public FormTestCase {
  Q_OBJECT

 private slots:
  void runsUnderTheCLocale();
  void contextMenusAreRussian_data();
  void contextMenusAreRussian();
};

void RussianTextsTest::runsUnderTheCLocale() {
  QCOMPARE(QLocale::system().name(), QStringLiteral("C"));
}

namespace {

// The captions of the context menu that control opens, read and then closed
// while it is up, whether it opens as a popup or runs its own event loop.
QStringList ContextMenuOf(QWidget* control) {
  QStringList captions;
  QTimer reader;
  reader.setInterval(10);
  QObject::connect(&reader, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !captions.isEmpty()) return;
    for (const QAction* item : menu->actions()) {
      if (!item->isSeparator()) captions << item->text().section(QLatin1Char('\t'), 0, 0);
    }
    menu->close();
  });
  reader.start();
  const QPoint at = control->rect().center();
  QContextMenuEvent asked(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
  QApplication::sendEvent(control, &asked);
  if (!QTest::qWaitFor([&] { return !captions.isEmpty(); })) captions << QStringLiteral("(none)");
  return captions;
}

}  // namespace

void RussianTextsTest::contextMenusAreRussian_data() {
  // The items, each Russian however a release of Qt words it: for the
  // undo and the copy items their captions in English.
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("items");
  QTest::addColumn<QStringList>("english");
  QTest::newRow("an edit box") << "Edit1" << 7 << QStringList{"&Undo", "&Copy", "Select All"};
  QTest::newRow("the help text") << "Memo1" << 2 << QStringList{"&Copy", "Select All"};
  QTest::newRow("the help text's scroll bar")
      << "scroll bar" << 7 << QStringList{"Scroll here", "Top", "Bottom"};
}

void RussianTextsTest::contextMenusAreRussian() {
  QFETCH(QString, control);
  QFETCH(int, items);
  QFETCH(QStringList, english);
  QVERIFY(form_.ClickAndCloseMessages("Button2").isEmpty());  // the help page, for the memo
  if (control == QLatin1String("Edit1")) QVERIFY(form_.ClickAndCloseMessages("Button2").isEmpty());
  auto* memo = form_.control<TMemo>("Memo1");
  QWidget* target = control == QLatin1String("scroll bar") ? memo->verticalScrollBar()
                    : control == QLatin1String("Memo1")    ? memo->viewport()
                                                           : form_.control(qPrintable(control));
  const QStringList shown = ContextMenuOf(target);
  for (const QString& caption : shown) {
    QVERIFY2(caption.contains(QRegularExpression(QStringLiteral("\\p{Cyrillic}"))),
             qPrintable(caption));
  }
  QCOMPARE(shown.size(), items);
  for (const QString& caption : english) QVERIFY2(!shown.contains(caption), qPrintable(caption));
}

QTEST_MAIN(RussianTextsTest)
#include "russian_texts_test.moc"

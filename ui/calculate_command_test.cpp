// The calculate command: what the boxes hold, the message or the plan it shows.
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QtTest>

#include "ui/busy_cursor.h"
#include "ui/panel.h"
#include "ui/testing/form_test_case.h"
#include "ui/testing/message_box_closer.h"

using namespace transport::testing;

// Types eight texts into the window (two stocks, two needs, four costs), clicks Button1 and reads
// back what the window shows. Each _data slot feeds the test slot of the same name, which Qt Test
// runs once per row.
class CalculateCommandTest : public FormTestCase {
  Q_OBJECT

 private slots:
  void faultyInputShowsOneMessage_data();
  void faultyInputShowsOneMessage();
  void showsTheCheapestPlan();
  void failedCalculationKeepsEarlierResults();
  void separatorFollowsTheLocale_data();
  void separatorFollowsTheLocale();
  void totalFitsItsPanel_data();
  void totalFitsItsPanel();
  void waitCursorWhileBusy();
  void calculationLeavesTheCursorAsItWas_data();
  void calculationLeavesTheCursorAsItWas();
};

// Each row after the first breaks one rule and keeps the others, so the message can have only one
// cause. The zero stock still balances, 0 + 5 = 2 + 3, and so does the task with the negative
// cost, 5 + 5 = 4 + 6; the unbalanced one has 3 + 4 = 7 against 5 + 3 = 8.
void CalculateCommandTest::faultyInputShowsOneMessage_data() {
  QTest::addColumn<QStringList>("texts");  // empty: the texts the window starts with
  QTest::addColumn<QString>("message");
  QTest::newRow("right after start") << QStringList{} << kInputError;
  QTest::newRow("empty box") << QStringList{"5", "5", "4", "6", "", "6", "5", "3"} << kInputError;
  QTest::newRow("unbalanced") << QStringList{"3", "4", "5", "3", "4", "6", "5", "3"} << kBalance;
  QTest::newRow("zero stock") << QStringList{"0", "5", "2", "3", "4", "6", "5", "3"} << kPositivity;
  QTest::newRow("negative cost") << QStringList{"5", "5", "4", "6", "4", "-0,5", "5", "3"}
                                 << kCostSign;
}

void CalculateCommandTest::faultyInputShowsOneMessage() {
  QFETCH(QStringList, texts);
  QFETCH(QString, message);
  if (!texts.isEmpty()) form_.TypeTask(texts);
  // Taken after typing and before the click, so the last comparison fails if a refused calculation
  // alters anything in the snapshot.
  const QStringList before = form_.Snapshot();
  QCOMPARE(form_.ClickAndCloseMessages("Button1"), QStringList{message});
  QCOMPARE(form_.Snapshot(), before);
}

void CalculateCommandTest::showsTheCheapestPlan() {
  form_.TypeTask(kTaskOf37);
  QVERIFY(form_.ClickAndCloseMessages("Button1").isEmpty());
  QVERIFY(form_.shown("Panel9"));
  QCOMPARE(form_.textOf("Panel9"), QStringLiteral("F min=37"));
  const QStringList cells{form_.textOf("Edit9"), form_.textOf("Edit10"), form_.textOf("Edit11"),
                          form_.textOf("Edit12")};
  QCOMPARE(cells, (QStringList{"4", "1", "5", "0"}));
  for (const char* cell : {"Edit9", "Edit10", "Edit11", "Edit12"})
    QVERIFY2(form_.shown(cell), cell);
}

void CalculateCommandTest::failedCalculationKeepsEarlierResults() {
  form_.TypeTask(kTaskOf37);
  QVERIFY(form_.ClickAndCloseMessages("Button1").isEmpty());
  const QStringList solved = form_.Snapshot();
  // Edit8 held 6 and counts in the balance, so 7 makes the two sums differ by one.
  form_.control<QLineEdit>("Edit8")->setText(QStringLiteral("7"));
  QCOMPARE(form_.ClickAndCloseMessages("Button1"), QStringList{kBalance});
  form_.control<QLineEdit>("Edit8")->setText(QStringLiteral("6"));
  QCOMPARE(form_.Snapshot(), solved);
}

void CalculateCommandTest::separatorFollowsTheLocale_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<QString>("cost");
  QTest::addColumn<QString>("result");  // the total, or the message
  QTest::newRow("comma, typed with comma") << QLocale(QLocale::Russian) << "1,25"
                                           << "F min=2,5";
  QTest::newRow("comma, typed with point") << QLocale(QLocale::Russian) << "1.25" << kInputError;
  QTest::newRow("point, typed with point") << QLocale(QLocale::English) << "1.25"
                                           << "F min=2.5";
  QTest::newRow("point, typed with comma") << QLocale(QLocale::English) << "1,25" << kInputError;
}

void CalculateCommandTest::separatorFollowsTheLocale() {
  QFETCH(QLocale, locale);
  QFETCH(QString, cost);
  QFETCH(QString, result);
  QLocale::setDefault(locale);  // read at every click, not when the window was made
  // Stocks and needs of 1 make every plan carry two units in all, and the costs are equal, so the
  // total is 2 x 1,25 = 2,5 whichever plan is chosen.
  form_.TypeTask({"1", "1", "1", "1", cost, cost, cost, cost});
  const QStringList messages = form_.ClickAndCloseMessages("Button1");
  // Joining with a bar makes a second message show up as a mismatch instead of being passed over.
  QCOMPARE(messages.isEmpty() ? form_.textOf("Panel9") : messages.join(QLatin1Char('|')), result);
}

void CalculateCommandTest::totalFitsItsPanel_data() {
  QTest::addColumn<QStringList>("task");
  QTest::addColumn<QString>("total");
  QTest::addColumn<bool>("shrunk");
  QTest::newRow("a short total, at the designed size") << kTaskOf37 << "F min=37" << false;
  // The largest 32-bit signed int. Two such stocks make 4294967294 units, and at 1000000,1 each
  // that is 4294967723496729,4, which fifteen significant digits turn into 4,29496772349673E15.
  const QString most = QStringLiteral("2147483647");
  QTest::newRow("fifteen digits and an exponent, smaller")
      << QStringList{most, most, most, most, "1000000,1", "1000000,1", "1000000,1", "1000000,1"}
      << "F min=4,29496772349673E15" << true;
  // The cheapest plan sends one unit by the free route and 2147483647 by a route at 1000000,1:
  // 2147483861748364,7 before rounding.
  QTest::newRow("the total cut off at both ends once")
      << QStringList{most, "1", most, "1", "1000000,1", "1000000,1", "1000000,1", "0"}
      << "F min=2,14748386174836E15" << true;
  // 4294967294 x 100000,1 = 429497158896729,4: fifteen digits stand before the separator, so no
  // exponent is needed and the designed size is enough.
  QTest::newRow("fifteen digits, no exponent")
      << QStringList{most, most, most, most, "100000,1", "100000,1", "100000,1", "100000,1"}
      << "F min=429497158896729" << false;
}

void CalculateCommandTest::totalFitsItsPanel() {
  QFETCH(QStringList, task);
  QFETCH(QString, total);
  QFETCH(bool, shrunk);
  form_.TypeTask(task);
  QCOMPARE(form_.ClickAndCloseMessages("Button1"), QStringList{});
  QCOMPARE(form_.textOf("Panel9"), total);
  auto* panel = form_.control<TPanel>("Panel9");
  // The caption's font is compared with the panel's own, which must keep its designed size and
  // share its family even when the caption is drawn smaller.
  const QFont drawn = panel->CaptionFont();
  const int designed = 19;
  QCOMPARE(QFontInfo(panel->font()).pixelSize(), designed);
  QCOMPARE(drawn.family(), panel->font().family());
  QCOMPARE(QFontInfo(drawn).pixelSize() < designed, shrunk);
  const int room = panel->contentsRect().width();
  QVERIFY(QFontMetrics(drawn).horizontalAdvance(total) <= room);
  if (shrunk) {  // just enough: one pixel larger would not fit
    QFont larger = drawn;
    larger.setPixelSize(QFontInfo(drawn).pixelSize() + 1);
    // Ink can overhang the advance width, so the larger font counts as too wide if either measure
    // exceeds the room.
    QVERIFY(QFontMetrics(larger).boundingRect(total).width() > room ||
            QFontMetrics(larger).horizontalAdvance(total) > room);
  }
  // Seen whole: the caption's ink keeps off the bevel on both sides.
  const QImage image = panel->grab().toImage();
  const QColor fill = image.pixelColor(4, 4);
  int left = image.width(), right = -1;
  for (int y = 2; y < image.height() - 2; ++y) {
    for (int x = 1; x < image.width() - 1; ++x) {
      if (image.pixelColor(x, y) == fill) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  // Columns 1 and width - 2 are scanned too but must be plain fill, so ink in either fails: with a
  // width of 200, left must be at least 2 and right at most 197.
  QVERIFY2(left > 1 && right < image.width() - 2,
           qPrintable(
               QStringLiteral("ink from %1 to %2 of %3").arg(left).arg(right).arg(image.width())));
}

void CalculateCommandTest::waitCursorWhileBusy() {
  QVERIFY(!QGuiApplication::overrideCursor());
  {
    const transport::BusyCursor busy;
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  QVERIFY(!QGuiApplication::overrideCursor());
  // Over a cursor that another part of the program has set, it gives that back.
  QGuiApplication::setOverrideCursor(QCursor(Qt::IBeamCursor));
  {
    const transport::BusyCursor busy;
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
  // Takes off the I-beam set above; left on the application's stack, it would reach whatever test
  // runs next.
  QGuiApplication::restoreOverrideCursor();
}

void CalculateCommandTest::calculationLeavesTheCursorAsItWas_data() {
  QTest::addColumn<QStringList>("task");
  QTest::addColumn<QStringList>("messages");
  QTest::newRow("a plan") << kTaskOf37 << QStringList{};
  QTest::newRow("a message") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}
                             << QStringList{kBalance};
}

void CalculateCommandTest::calculationLeavesTheCursorAsItWas() {
  // The wait cursor is gone before a message comes up, and after the plan.
  QFETCH(QStringList, task);
  QFETCH(QStringList, messages);
  form_.TypeTask(task);
  // Starts as true, so that a message box whose callback never ran would fail the check below.
  bool waitCursorOverTheBox = true;
  // Has to exist before the click: texts() is read right after it, so the box must come and go
  // while the click is handled.
  const MessageBoxCloser closer(Qt::Key_Return, [&](QMessageBox&) {
    waitCursorOverTheBox = QGuiApplication::overrideCursor() != nullptr;
  });
  QTest::mouseClick(form_.control("Button1"), Qt::LeftButton);
  QCOMPARE(closer.texts(), messages);
  if (!messages.isEmpty()) QVERIFY(!waitCursorOverTheBox);
  QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(CalculateCommandTest)
#include "calculate_command_test.moc"

// The calculate command: what the boxes hold, the message or the plan it shows.
#include <QLineEdit>
#include <QLocale>
#include <QtTest>

#include "ui/testing/form_driver.h"

using namespace transport::testing;

class CalculateCommandTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { FormDriver::Prepare(); }
  void init() { form_.Open(); }
  void cleanup() { QCOMPARE(form_.Close(), QStringList{}); }

  void faultyInputShowsOneMessage_data();
  void faultyInputShowsOneMessage();
  void showsTheCheapestPlan();
  void failedCalculationKeepsEarlierResults();
  void separatorFollowsTheLocale_data();
  void separatorFollowsTheLocale();

 private:
  FormDriver form_;
};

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
  form_.TypeTask({"1", "1", "1", "1", cost, cost, cost, cost});
  const QStringList messages = form_.ClickAndCloseMessages("Button1");
  QCOMPARE(messages.isEmpty() ? form_.textOf("Panel9") : messages.join(QLatin1Char('|')), result);
}

QTEST_MAIN(CalculateCommandTest)
#include "calculate_command_test.moc"

/*
 * Table-driven checks of how one line of text is split into eight task texts and how such a line
 * is answered with a plan or a message. A slot ending in _data fills the rows, and its partner
 * fetches one row per run and compares the result with it. The last test has no table: it follows
 * one task from its texts through the boxes and the calculation to the answer, to pin the order of
 * the values.
 */
#include "ui/solve.h"

#include <QtTest>

#include "core/reading.h"

using transport::AnswerTaskLine;
using transport::TLineAnswer;

class SolveTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test finds a table by its slot's name plus _data, so rename the two together or QFETCH has
  // no column to read.
  void splitTask_data();
  void splitTask();
  void answerTaskLine_data();
  void answerTaskLine();
  void answerFollowsTheCommandLinesOrder();
};

namespace {

// The length goes along because a string_view need not end in a zero byte.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const QString kInputError = FromUtf8(transport::kInputErrorMessage);

}  // namespace

void SolveTest::splitTask_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<int>("count");
  QTest::addColumn<QStringList>("texts");  // where they are eight
  QTest::newRow("tabs") << QByteArray("5\t5\t4\t6\t4\t6\t5\t3") << 8
                        << QStringList{"5", "5", "4", "6", "4", "6", "5", "3"};
  // Taking the comma as a separator too would make nine texts of this line.
  QTest::newRow("semicolons, with decimal commas")
      << QByteArray("5;5;4;6;4,5;6;5;3") << 8
      << QStringList{"5", "5", "4", "6", "4,5", "6", "5", "3"};
  QTest::newRow("spaces stay in the texts")
      << QByteArray(" 5;5 ; 4;6;4;6;5;3 ") << 8
      << QStringList{" 5", "5 ", " 4", "6", "4", "6", "5", "3 "};
  // Seven separators make eight texts even when nothing stands between them; the split itself does
  // not reject empty ones.
  QTest::newRow("empty texts") << QByteArray(";;;;;;;") << 8
                               << QStringList{"", "", "", "", "", "", "", ""};
  // Seven tabs give eight texts; cutting at the semicolon as well would give nine.
  QTest::newRow("with a tab, a semicolon is inside a text")
      << QByteArray("5;5\t4\t6\t4\t6\t5\t3\t1") << 8
      << QStringList{"5;5", "4", "6", "4", "6", "5", "3", "1"};
  QTest::newRow("seven") << QByteArray("5;5;4;6;4;6;5") << 7 << QStringList();
  QTest::newRow("nine: a separator at the end")
      << QByteArray("5;5;4;6;4;6;5;3;") << 9 << QStringList();
  QTest::newRow("one") << QByteArray("5,5,4,6,4,6,5,3") << 1 << QStringList();
}

void SolveTest::splitTask() {
  QFETCH(QByteArray, line);
  QFETCH(int, count);
  QFETCH(QStringList, texts);
  std::size_t counted = 0;
  const std::optional<transport::TTaskTexts> split =
      transport::SplitTask(line.toStdString(), counted);
  // The count is compared first, so that rows whose split is refused are checked too.
  QCOMPARE(counted, static_cast<std::size_t>(count));
  QCOMPARE(split.has_value(), count == 8);
  if (!split) return;
  QStringList actual;
  for (const std::string& text : *split) actual << QString::fromStdString(text);
  QCOMPARE(actual, texts);
}

void SolveTest::answerTaskLine_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<qulonglong>("number");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("fault");
  // %1 takes the line's number and %2 the count of fields found, in the order of the arg() calls
  // below.
  const QString fields =
      QStringLiteral("Строка %1: полей %2, а нужно 8 (через табуляцию или точку с запятой)");
  // The cost adds up as 4*4 + 1*6 + 0*5 + 5*3 = 37.
  QTest::newRow("a plan") << QByteArray("5;5;4;6;4;6;5;3") << 3ull << "4\t1\t0\t5\t37" << false;
  // The stocks 3 + 4 = 7 do not match the demands 5 + 3 = 8.
  QTest::newRow("a message") << QByteArray("3;4;5;3;1;1;1;1") << 3ull
                             << FromUtf8(transport::kBalanceMessage) << true;
  QTest::newRow("an empty line: an empty answer, no fault")
      << QByteArray() << 3ull << QString() << false;
  QTest::newRow("CR LF's carriage return dropped")
      << QByteArray("5;5;4;6;4;6;5;3\r") << 3ull << "4\t1\t0\t5\t37" << false;
  QTest::newRow("an empty CR LF line") << QByteArray("\r") << 3ull << QString() << false;
  // The second carriage return stays in the last text, which is then no number; the count is still
  // eight, so the message is not the one about fields.
  QTest::newRow("one carriage return only")
      << QByteArray("5;5;4;6;4;6;5;3\r\r") << 3ull << kInputError << true;
  // The mark is a literal of its own because a hex escape runs on over hex digits: written
  // together, \xBF would swallow the 5 after it.
  QTest::newRow("a byte order mark on line 1") << QByteArray(
                                                      "\xEF\xBB\xBF"
                                                      "5;5;4;6;4;6;5;3")
                                               << 1ull << "4\t1\t0\t5\t37" << false;
  QTest::newRow("a byte order mark on line 2 is no number") << QByteArray(
                                                                   "\xEF\xBB\xBF"
                                                                   "5;5;4;6;4;6;5;3")
                                                            << 2ull << kInputError << true;
  QTest::newRow("seven fields, named by the line")
      << QByteArray("5;5;4;6;4;6;5") << 12ull << fields.arg(12).arg(7) << true;
  // Blank is not empty: the spaces count as one field, unlike the empty line above.
  QTest::newRow("spaces only: one field")
      << QByteArray("   ") << 4ull << fields.arg(4).arg(1) << true;
  // Cut to 32 bits, the number would read 705032704 in the message.
  QTest::newRow("the line's number beyond 32 bits")
      << QByteArray("1") << 5'000'000'000ull << fields.arg(QStringLiteral("5000000000")).arg(1)
      << true;
}

void SolveTest::answerTaskLine() {
  QFETCH(QByteArray, line);
  QFETCH(qulonglong, number);
  QFETCH(QString, answer);
  QFETCH(bool, fault);
  const TLineAnswer actual = AnswerTaskLine(line.toStdString(), number, ",");
  QCOMPARE(QString::fromStdString(actual.text), answer);
  QCOMPARE(actual.fault, fault);
}

// The texts come in the command line's order (the costs 2-1 before 2-2,
// unlike the boxes), and the shipments go out as 1-1, 1-2, 2-1, 2-2 (unlike
// the boxes' 1-1, 1-2, 2-2, 2-1): a plan of four different shipments, whose
// cost 2-1 and 2-2 swapped would give another plan.
void SolveTest::answerFollowsTheCommandLinesOrder() {
  const transport::TTaskTexts texts{"5", "5", "4", "6", "4", "6", "5", "3"};
  const transport::TInputTexts boxes = transport::InputTexts(texts);
  QCOMPARE(boxes[6], std::string("3"));  // Edit2, the cost 2-2
  QCOMPARE(boxes[7], std::string("5"));  // Edit3, the cost 2-1
  const transport::TCalcOutcome outcome = transport::CalculateRequest(boxes, ".");
  QCOMPARE(outcome.Plan.X21, 0);
  QCOMPARE(outcome.Plan.X22, 5);
  QCOMPARE(transport::AnswerText(outcome), std::string("4\t1\t0\t5\t37"));
  // With the costs 2-1 and 2-2 swapped, the plan costs 5*6 + 4*3 + 1*5 = 47. The former plan 4, 1,
  // 0, 5 would cost 47 here too, so this line also pins which of the equally cheap plans is given.
  QCOMPARE(AnswerTaskLine("5;5;4;6;4;6;3;5", 1, ".").text, std::string("0\t5\t4\t1\t47"));
}

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include below stays
// last, as the generated code needs the class defined above it.
QTEST_GUILESS_MAIN(SolveTest)
#include "solve_test.moc"

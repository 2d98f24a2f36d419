// The built program's --solve and --solve-file, run as a user runs them,
// with no display of any kind: each answer compared with what the core's
// CalculateRequest gives for the same texts.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QtTest>

#include "core/calculation.h"
#include "core/reading.h"

// Drives the built program as a child process and checks its standard output, standard error and
// exit status. QtTest runs initTestCase first, to find the program, then calls each test slot once
// per row of the _data slot that shares its name; QFETCH reads the row's columns by name and type.
// NoDisplay builds the child's whole environment and RunProgram carries one run through to its
// result, while CoreAnswer works out the same answer inside the test process. The terminal test
// starts its two children by hand, because it must keep their input open while it watches them.
class SolveProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void solve_data();
  void solve();
  void solveWithoutEightTexts_data();
  void solveWithoutEightTexts();
  void solveFile_data();
  void solveFile();
  void unreadableFile_data();
  void unreadableFile();
  void answersCannotBeWritten_data();
  void answersCannotBeWritten();
  void progressOnATerminalOnly();

 private:
  // Set once in initTestCase; the tests that start the program rely on it.
  QString program_;
  // Serves as HOME for the children and as the existing folder in the unreadable-file rows. The
  // directory is removed together with this object, so nothing is left in the user's own home.
  QTemporaryDir home_;
};

namespace {

// The size is passed along because a string_view need not end in a zero byte.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The expected messages come from the core's own constants, so rewording one there does not break
// the rows below. The texts about fields, files and output are spelled out in the tests instead.
const QString kInputError = FromUtf8(transport::kInputErrorMessage);
const QString kBalance = FromUtf8(transport::kBalanceMessage);
const QString kPositivity = FromUtf8(transport::kPositivityMessage);
const QString kCostSign = FromUtf8(transport::kCostSignMessage);

// What the window would show for the texts (stocks, demands, costs 1-1, 1-2,
// 2-1, 2-2), as the answer's line: the message, or the shipments 1-1, 1-2,
// 2-1, 2-2 and the total after "F min=", separated by tabs.
QString CoreAnswer(const QStringList& texts, const QString& separator) {
  transport::TInputTexts boxes;
  // The boxes' order: the cost 2-2 (Edit2) before the cost 2-1 (Edit3).
  const int fromText[] = {0, 1, 2, 3, 4, 5, 7, 6};
  // Box i takes the text at fromText[i], so texts must hold all eight. With costs 4, 6, 5, 3 on
  // the command line, boxes[6] gets "3" (the cost 2-2) and boxes[7] gets "5" (the cost 2-1).
  for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i] = texts[fromText[i]].toStdString();
  const transport::TCalcOutcome outcome =
      transport::CalculateRequest(boxes, separator.toStdString());
  // A message replaces the plan altogether, so the result texts are looked at only when it is
  // empty.
  if (!outcome.MessageText.empty()) return FromUtf8(outcome.MessageText);
  const auto& cells = outcome.Texts.CellTexts;  // 1-1, 1-2, 2-2, 2-1
  // Cells 3 and 2 are swapped to turn the boxes' order into the answer's order. mid(6) drops the
  // six characters of "F min=" without checking for them, so the total has to begin with that
  // prefix.
  return QStringList{FromUtf8(cells[0]), FromUtf8(cells[1]), FromUtf8(cells[3]), FromUtf8(cells[2]),
                     FromUtf8(outcome.Texts.TotalText).mid(6)}
      .join(QLatin1Char('\t'));
}

// No display, and no platform that could start: a program that tried to
// open a window would fail, and Qt would report any plugin it loads.
QProcessEnvironment NoDisplay(const QString& home, const QString& locale) {
  // Starts empty instead of copying the test's own environment, so a DISPLAY, LANG or LC_ALL set
  // by whoever runs the tests cannot reach the program and change its answers.
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("nosuchplatform"));
  environment.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
  // The locale column may hold several assignments separated by spaces: "LANG=C
  // LC_NUMERIC=ru_RU.UTF-8" sets two variables. The name is what stands before the first equals
  // sign, the value everything after it.
  for (const QString& assignment : locale.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    environment.insert(assignment.section(QLatin1Char('='), 0, 0),
                       assignment.section(QLatin1Char('='), 1));
  }
  return environment;
}

// What one run left behind. A status of -1 means that the program did not start, ran out of time
// or crashed; the tests expect 0, 1 or 2, so such a run cannot pass for a good one.
struct Run {
  int status = -1;
  QByteArray out, err;
};

// Runs the program to its end (within 30 s) with the given input on
// standard input.
Run RunProgram(QProcess& process, const QString& program, const QStringList& arguments,
               const QByteArray& input = {}) {
  process.start(program, arguments);
  Run run;
  if (!process.waitForStarted(30'000)) return run;
  process.write(input);
  // Closes the pipe once the buffered input has been written. Without it a program reading "-"
  // would never see the end of its input and would sit there until the time limit.
  process.closeWriteChannel();
  if (!process.waitForFinished(30'000)) {
    // The second wait collects the killed child before the caller's QProcess is destroyed. The run
    // keeps its status of -1 and its empty outputs.
    process.kill();
    process.waitForFinished(5'000);
    return run;
  }
  // exitCode means something only after a normal exit, so a crash is turned into -1.
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

}  // namespace

// A failed check here makes QtTest skip the test functions, so a missing program is reported once
// and not by every row.
void SolveProgramTest::initTestCase() {
  program_ = qEnvironmentVariable("TRANSPORT_PROGRAM");
  QVERIFY2(QFileInfo(program_).isExecutable(), "TRANSPORT_PROGRAM names the built program");
  QVERIFY(home_.isValid());
}

// The texts stand in the command line's order. The answers are written out by hand instead of
// being computed, so a mistake shared by the core and the program still shows.
void SolveProgramTest::solve_data() {
  QTest::addColumn<QString>("locale");     // the environment's regional settings
  QTest::addColumn<QString>("separator");  // the decimal separator they give
  QTest::addColumn<QStringList>("texts");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<int>("status");
  const QString c = QStringLiteral("LC_ALL=C"), ru = QStringLiteral("LC_ALL=ru_RU.UTF-8");
  const QString point = QStringLiteral("."), comma = QStringLiteral(",");
  // The plan 4, 1, 0, 5 at costs 4, 6, 5, 3 comes to 16 + 6 + 0 + 15 = 37.
  QTest::newRow("the window's example")
      << c << point << QStringList{"5", "5", "4", "6", "4", "6", "5", "3"} << "4\t1\t0\t5\t37" << 0;
  // Moving one unit to route 1-1 changes the total by 1 - 2 - 3 + 4 = 0, so every plan costs 26
  // and the row fixes which of them wins.
  QTest::newRow("equal totals: the smaller X11 stays")
      << c << point << QStringList{"5", "5", "4", "6", "1", "2", "3", "4"} << "0\t5\t4\t1\t26" << 0;
  // Bakery 2 has 1 to give and warehouse 1 wants 2, so at least 1 must come from bakery 1 and the
  // search cannot begin at 0.
  QTest::newRow("the first feasible plan has X11 = 1")
      << c << point << QStringList{"9", "1", "2", "8", "1", "1", "1", "1"} << "1\t8\t1\t0\t10" << 0;
  QTest::newRow("all costs 0") << c << point << QStringList{"1", "1", "1", "1", "0", "0", "0", "0"}
                               << "0\t1\t1\t0\t0" << 0;
  QTest::newRow("a decimal comma under a Russian locale")
      << ru << comma << QStringList{"1", "1", "1", "1", "1,25", "1,25", "1,25", "1,25"}
      << "0\t1\t1\t0\t2,5" << 0;
  QTest::newRow("a decimal comma from LANG")
      << QStringLiteral("LANG=ru_RU.UTF-8") << comma
      << QStringList{"1", "1", "1", "1", "1,25", "1,25", "1,25", "1,25"} << "0\t1\t1\t0\t2,5" << 0;
  // LANG alone would give a point here, so the comma shows that LC_NUMERIC outranks it; the next
  // row does the same for LC_ALL over LANG.
  QTest::newRow("a decimal comma from LC_NUMERIC")
      << QStringLiteral("LANG=C LC_NUMERIC=ru_RU.UTF-8") << comma
      << QStringList{"1", "1", "1", "1", "1,25", "1,25", "1,25", "1,25"} << "0\t1\t1\t0\t2,5" << 0;
  QTest::newRow("LC_ALL over LANG")
      << QStringLiteral("LC_ALL=C LANG=ru_RU.UTF-8") << point
      << QStringList{"1", "1", "1", "1", "1.25", "1.25", "1.25", "1.25"} << "0\t1\t1\t0\t2.5" << 0;
  QTest::newRow("a decimal point under the C locale")
      << c << point << QStringList{"1", "1", "1", "1", "1.25", "1.25", "1.25", "1.25"}
      << "0\t1\t1\t0\t2.5" << 0;
  // Only the locale's own separator is accepted: the other one is an input error, not a second way
  // to write the number.
  QTest::newRow("a point under a Russian locale")
      << ru << comma << QStringList{"1", "1", "1", "1", "1.5", "1", "1", "1"} << kInputError << 1;
  QTest::newRow("a comma under the C locale")
      << c << point << QStringList{"1", "1", "1", "1", "1,5", "1", "1", "1"} << kInputError << 1;
  // Counts and costs treat blanks differently. A count may have spaces before it, but a space
  // after it or a tab before it is an error, as the next two rows show; a cost may have spaces on
  // both sides.
  QTest::newRow("a count after spaces")
      << c << point << QStringList{"  5", "5", "4", "6", "4", "6", "5", "3"} << "4\t1\t0\t5\t37"
      << 0;
  QTest::newRow("a count before a space")
      << c << point << QStringList{"5 ", "5", "4", "6", "4", "6", "5", "3"} << kInputError << 1;
  QTest::newRow("a count after a tab")
      << c << point << QStringList{"\t5", "5", "4", "6", "4", "6", "5", "3"} << kInputError << 1;
  QTest::newRow("costs between spaces")
      << ru << comma << QStringList{"5", "5", "4", "6", " 4 ", "6 ", " 2,5", "3,5 "}
      << "4\t1\t0\t5\t39,5" << 0;
  QTest::newRow("an empty text") << c << point << QStringList{"5", "5", "4", "6", "4", "", "5", "3"}
                                 << kInputError << 1;
  QTest::newRow("all texts empty")
      << c << point << QStringList{"", "", "", "", "", "", "", ""} << kInputError << 1;
  QTest::newRow("the window's first texts") << ru << comma
                                            << QStringList{"Товара в наличии",
                                                           "Товара в наличии",
                                                           "Требуется товара",
                                                           "Требуется товара",
                                                           "Edit1",
                                                           "Edit1",
                                                           "Edit1",
                                                           "Edit1"}
                                            << kInputError << 1;
  QTest::newRow("unbalanced") << c << point << QStringList{"3", "4", "5", "3", "1", "1", "1", "1"}
                              << kBalance << 1;
  QTest::newRow("a zero stock") << c << point << QStringList{"0", "5", "2", "3", "1", "1", "1", "1"}
                                << kPositivity << 1;
  // Two faults at once, 5 in stock against a demand of 6 and a stock of 0: the balance message is
  // the one given.
  QTest::newRow("unbalanced before a zero stock")
      << c << point << QStringList{"0", "5", "2", "4", "1", "1", "1", "1"} << kBalance << 1;
  // The totals balance, -5 + 15 = 4 + 6, so the complaint about positivity shows that "-5" was
  // read as a number.
  QTest::newRow("a negative stock is a text, not an option")
      << c << point << QStringList{"-5", "15", "4", "6", "1", "1", "1", "1"} << kPositivity << 1;
  QTest::newRow("a negative cost")
      << ru << comma << QStringList{"5", "5", "4", "6", "4", "6", "-0,5", "3"} << kCostSign << 1;
  // With the cost 1-2 at zero the best plan is 0, 5, 4, 1, which costs 0 + 0 + 20 + 3 = 23. The
  // minus sign alone does not bring up the cost message.
  QTest::newRow("a cost of -0 passes")
      << c << point << QStringList{"5", "5", "4", "6", "4", "-0", "5", "3"} << "0\t5\t4\t1\t23"
      << 0;
  QTest::newRow("2e3 is 2000") << c << point
                               << QStringList{"1", "1", "1", "1", "2e3", "2e3", "2e3", "2e3"}
                               << "0\t1\t1\t0\t4000" << 0;
  QTest::newRow("a cost beyond the double range")
      << c << point << QStringList{"1", "1", "1", "1", "1e400", "1", "1", "1"} << kInputError << 1;
  QTest::newRow("a total in scientific notation")
      << c << point << QStringList{"1", "1", "1", "1", "1e300", "1e300", "1e300", "1e300"}
      << "0\t1\t1\t0\t2E300" << 0;
  // One more than the largest signed 32-bit value. Both sides add up to 2147483649, so the refusal
  // comes from the range and not from the balance.
  QTest::newRow("2147483648 is beyond a count")
      << c << point << QStringList{"2147483648", "1", "1", "2147483648", "1", "2", "3", "4"}
      << kInputError << 1;
  // The total is 5 × 2147483647, far beyond 32 bits, so sums and totals need a wider type than the
  // counts.
  QTest::newRow("the widest range, every plan as cheap")
      << c << point
      << QStringList{"2147483647", "2147483647", "2147483647", "2147483647", "1", "2", "3", "4"}
      << "0\t2147483647\t2147483647\t0\t10737418235" << 0;
  QTest::newRow("the widest range, uneven")
      << c << point << QStringList{"2147483647", "1", "1", "2147483647", "1", "2", "3", "4"}
      << "0\t2147483647\t1\t0\t4294967297" << 0;
  // In exact arithmetic each plan costs 536870911.8 and the smallest X11, 0, would win. The X11
  // expected here comes from rounding in the sums, so reordering the arithmetic in the core can
  // change this row even where the formula stays equivalent.
  QTest::newRow("2^30 plans, fractional costs")
      << ru << comma << QStringList{"1073741823", "1073741824", "1073741824", "1073741823",
                                    "0,1",        "0,2",        "0,3",        "0,4"}
      << "429457408\t644284415\t644284416\t429457408\t536870911,8" << 0;
}

void SolveProgramTest::solve() {
  QFETCH(QString, locale);
  QFETCH(QString, separator);
  QFETCH(QStringList, texts);
  QFETCH(QString, answer);
  QFETCH(int, status);
  // Checked before the program is started: a failure here points at the core or at the row itself,
  // a failure further down at the program around it.
  QCOMPARE(CoreAnswer(texts, separator), answer);
  QProcess process;
  process.setProcessEnvironment(NoDisplay(home_.path(), locale));
  // The texts go over as separate arguments with no shell between, so empty texts, spaces and tabs
  // arrive unchanged.
  const Run run = RunProgram(process, program_, QStringList{"--solve"} + texts);
  QCOMPARE(QString::fromUtf8(run.err), QString());
  QCOMPARE(QString::fromUtf8(run.out), answer + QLatin1Char('\n'));
  QCOMPARE(run.status, status);
}

void SolveProgramTest::solveWithoutEightTexts_data() {
  QTest::addColumn<QStringList>("texts");
  QTest::newRow("none") << QStringList();
  QTest::newRow("seven") << QStringList{"5", "5", "4", "6", "4", "6", "5"};
  QTest::newRow("nine: an option after them is a text")
      << QStringList{"5", "5", "4", "6", "4", "6", "5", "3", "--help"};
}

// A wrong number of texts is a misuse and not a task with a message: status 2, nothing on standard
// output. The number reported leaves out "--solve" itself, so the third row expects 9, with
// "--help" counted.
void SolveProgramTest::solveWithoutEightTexts() {
  QFETCH(QStringList, texts);
  QProcess process;
  process.setProcessEnvironment(NoDisplay(home_.path(), QStringLiteral("LC_ALL=C")));
  const Run run = RunProgram(process, program_, QStringList{"--solve"} + texts);
  QCOMPARE(run.status, 2);
  QCOMPARE(run.out, QByteArray());
  QCOMPARE(QString::fromUtf8(run.err),
           QStringLiteral("transport2x2: после «--solve» нужно восемь чисел (запасы, потребности и "
                          "стоимости), а задано: %1 (параметры: transport2x2 --help)\n")
               .arg(texts.size()));
}

void SolveProgramTest::solveFile_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("answers");
  QTest::addColumn<int>("status");
  const QString fields =
      QStringLiteral("Строка %1: полей %2, а нужно 8 (через табуляцию или точку с запятой)\n");
  // A spreadsheet's export: a byte order mark, CR LF, semicolons between
  // texts with decimal commas; and tabs.
  QTest::newRow("plans, messages, malformed and empty lines")
      << QStringLiteral("LC_ALL=ru_RU.UTF-8")
      << QByteArray(
             "\xEF\xBB\xBF"
             "5;5;4;6;4;6;5;3\r\n"
             "\r\n"
             "1\t1\t1\t1\t1,25\t1,25\t1,25\t1,25\r\n"
             "3;4;5;3;1;1;1;1\r\n"
             "5;5;4;6\r\n"
             "0;5;2;3;1;1;1;1\r\n"
             "\n"
             "5;5;4;6;-0,5;6;5;3\r\n"
             ";;;;;;;\r\n"
             "5;5;4;6;4;6;5;3;\r\n"
             " 5;5;4;6; 4 ;6;3;5")
      << QStringLiteral("4\t1\t0\t5\t37\n") + QLatin1Char('\n') +
             QStringLiteral("0\t1\t1\t0\t2,5\n") + kBalance + QLatin1Char('\n') +
             fields.arg(5).arg(4) + kPositivity + QLatin1Char('\n') + QLatin1Char('\n') +
             kCostSign + QLatin1Char('\n') + kInputError + QLatin1Char('\n') +
             fields.arg(10).arg(9) + QStringLiteral("0\t5\t4\t1\t47\n")
      << 1;
  // An empty line is answered by an empty line and is no fault, so answers stay level with the
  // file's lines and the status remains 0.
  QTest::newRow("plans and empty lines only")
      << QStringLiteral("LC_ALL=C")
      << QByteArray("\n5\t5\t4\t6\t4\t6\t5\t3\n\n1;1;1;1;1.25;1.25;1.25;1.25\n")
      << QStringLiteral("\n4\t1\t0\t5\t37\n\n0\t1\t1\t0\t2.5\n") << 0;
  QTest::newRow("an empty file") << QStringLiteral("LC_ALL=C") << QByteArray() << QString() << 0;
  // Has to equal kLongestTaskLine, which is not included here; the two must change together.
  const std::size_t longest = std::size_t{1} << 20;
  const QByteArray plan("5;5;4;6;4;6;5;3");
  // The plan is 15 bytes, so 1048561 spaces bring the line to exactly the limit, which is still
  // accepted. The last line has no line feed and must be answered too.
  QTest::newRow("a line as long as kept: spaces before the first count")
      << QStringLiteral("LC_ALL=C")
      << QByteArray(static_cast<qsizetype>(longest) - plan.size(), ' ') + plan + "\n" + plan
      << QStringLiteral("4\t1\t0\t5\t37\n4\t1\t0\t5\t37\n") << 0;
  // At 1048591 bytes the first line is over the limit. The plan after it shows that the rest of
  // the long line is skipped up to its line feed and not taken for another task.
  QTest::newRow("a line too long, then a plan")
      << QStringLiteral("LC_ALL=C")
      << plan + QByteArray(static_cast<qsizetype>(longest), ' ') + "\n" + plan + "\n"
      << QStringLiteral("Строка 1: длиннее 1048576 байт\n4\t1\t0\t5\t37\n") << 1;
}

// The same through a file named and through standard input.
void SolveProgramTest::solveFile() {
  QFETCH(QString, locale);
  QFETCH(QByteArray, file);
  QFETCH(QString, answers);
  QFETCH(int, status);
  QTemporaryFile tasks;
  QVERIFY(tasks.open());
  QCOMPARE(tasks.write(file), file.size());
  // The child opens the file by name and would miss bytes still held in this process's buffer.
  QVERIFY(tasks.flush());
  for (const bool named : {true, false}) {
    QProcess process;
    process.setProcessEnvironment(NoDisplay(home_.path(), locale));
    const Run run = named ? RunProgram(process, program_, {"--solve-file", tasks.fileName()})
                          : RunProgram(process, program_, {"--solve-file", "-"}, file);
    // Tells in the failure report which of the two passes went wrong, since both run within one
    // data row.
    const char* const how = named ? "named" : "on standard input";
    QVERIFY2(run.err.isEmpty(), how);
    QVERIFY2(QString::fromUtf8(run.out) == answers, qPrintable(QString::fromUtf8(run.out)));
    QVERIFY2(run.status == status, how);
  }
}

void SolveProgramTest::unreadableFile_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("why");
  QTest::newRow("none") << home_.filePath(QStringLiteral("no such tasks.csv"))
                        << QStringLiteral("нет такого файла");
  // Opening a folder for reading succeeds on Linux and it is the first read that fails. The
  // wording is still "не удаётся прочитать", because SolveFile speaks of reading on only after at
  // least one line.
  QTest::newRow("a folder") << home_.path() << QStringLiteral("это папка, а не файл");
}

void SolveProgramTest::unreadableFile() {
  QFETCH(QString, file);
  QFETCH(QString, why);
  QProcess process;
  process.setProcessEnvironment(NoDisplay(home_.path(), QStringLiteral("LC_ALL=C")));
  const Run run = RunProgram(process, program_, {"--solve-file", file});
  QCOMPARE(run.status, 2);
  QCOMPARE(run.out, QByteArray());
  // Both values go into a single arg call, so a percent sign in the path cannot be taken for the
  // second placeholder.
  QCOMPARE(QString::fromUtf8(run.err),
           QStringLiteral("transport2x2: не удаётся прочитать файл «%1»: %2\n").arg(file, why));
}

void SolveProgramTest::answersCannotBeWritten_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("closed");  // standard output closed, else a full disk
  QTest::addColumn<QString>("error");
  const QStringList task{"--solve", "5", "5", "4", "6", "4", "6", "5", "3"};
  const QStringList file{"--solve-file", "-"};
  QTest::newRow("--solve, a full disk")
      << task << false
      << "transport2x2: не удаётся записать ответ в стандартный вывод: нет места на диске\n";
  QTest::newRow("--solve, closed")
      << task << true << "transport2x2: не удаётся записать ответ в стандартный вывод: он закрыт\n";
  // SolveFile stops at the first answer it cannot write, so two tasks on the input still give a
  // single complaint.
  QTest::newRow("--solve-file, a full disk")
      << file << false
      << "transport2x2: не удаётся записать ответы в стандартный вывод: нет места на диске\n";
  QTest::newRow("--solve-file, closed")
      << file << true
      << "transport2x2: не удаётся записать ответы в стандартный вывод: он закрыт\n";
}

void SolveProgramTest::answersCannotBeWritten() {
  QFETCH(QStringList, arguments);
  QFETCH(bool, closed);
  QFETCH(QString, error);
  QProcess process;
  process.setProcessEnvironment(NoDisplay(home_.path(), QStringLiteral("LC_ALL=C")));
  if (closed) {
    // Runs in the child between fork and exec, after its channels are set up, so the test's own
    // standard output stays open. Only async-signal-safe calls are allowed there, and close is
    // one.
    process.setChildProcessModifier([] { close(STDOUT_FILENO); });
  } else {
    // A Linux device on which every write fails with ENOSPC, which Reason words as a full disk.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
  }
  const Run run = RunProgram(process, program_, arguments, "5;5;4;6;4;6;5;3\n5;5;4;6;4;6;5;3\n");
  QCOMPARE(QString::fromUtf8(run.err), error);
  QCOMPARE(run.status, 2);
}

// A progress line where standard error is a terminal, updated in place and
// erased at the end; none where it is a pipe. The tasks come on standard
// input, so that the work takes as long as the test holds it open.
void SolveProgramTest::progressOnATerminalOnly() {
  // O_NOCTTY keeps this from becoming the test's controlling terminal, and O_CLOEXEC keeps the
  // descriptor out of the children.
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // A build root may have no /dev/pts.
  if (terminal < 0) QSKIP("no pseudo-terminal can be opened here");
  // A failed QVERIFY returns from the function at once, so the descriptor is closed by a guard and
  // not at the end.
  const auto closeTerminal = qScopeGuard([terminal] { close(terminal); });
  QVERIFY(grantpt(terminal) == 0 && unlockpt(terminal) == 0);
  QByteArray drawn;  // what the program wrote on the terminal
  // Reads the terminal until the text turns up or 30 s pass. Earlier output stays in drawn, so a
  // later search may match across several reads. Polling for at most 50 ms before each read keeps
  // it from blocking past the deadline.
  const auto drawnUntil = [&](const QByteArray& text) {
    const QDeadlineTimer deadline(30'000);
    while (!drawn.contains(text) && !deadline.hasExpired()) {
      pollfd ready{terminal, POLLIN, 0};
      if (poll(&ready, 1, 50) == 1 && (ready.revents & POLLIN) != 0) {
        char chunk[4096];
        const ssize_t got = read(terminal, chunk, sizeof chunk);
        if (got > 0) drawn.append(chunk, got);
      }
    }
    return drawn.contains(text);
  };
  const QByteArray plan("5;5;4;6;4;6;5;3\n"), notATask("5;5\n");
  const QByteArray planAnswer("4\t1\t0\t5\t37\n");
  QProcess piped, onTerminal;
  for (QProcess* process : {&piped, &onTerminal}) {
    process->setProcessEnvironment(NoDisplay(home_.path(), QStringLiteral("LC_ALL=C")));
  }
  // The piped one starts first: it has run the longer when the other draws.
  piped.start(program_, {"--solve-file", "-"});
  QVERIFY(piped.waitForStarted(30'000));
  piped.write(plan);
  // No event loop runs here, so this wait is what actually moves the buffered line into the pipe.
  QVERIFY(piped.waitForBytesWritten(30'000));
  onTerminal.setStandardErrorFile(QString::fromLocal8Bit(ptsname(terminal)));
  onTerminal.start(program_, {"--solve-file", "-"});
  QVERIFY(onTerminal.waitForStarted(30'000));
  onTerminal.write(plan);
  QVERIFY(onTerminal.waitForBytesWritten(30'000));
  // The input is still open, so the program is waiting for its second line while its progress
  // thread draws. Nothing appears during the first second of work.
  QVERIFY2(drawnUntil("\rtransport2x2: задач прочитано: 1, решено: 1\x1b[K"), drawn.constData());
  onTerminal.write(notATask + plan);
  QVERIFY(onTerminal.waitForBytesWritten(30'000));
  // The malformed line counts as read and answered like a plan. Counts in between may never be
  // drawn, since the line is refreshed only every 100 ms, so the test waits for the last one.
  QVERIFY2(drawnUntil("\rtransport2x2: задач прочитано: 3, решено: 3\x1b[K"), drawn.constData());
  onTerminal.closeWriteChannel();
  QVERIFY(onTerminal.waitForFinished(30'000));
  // The last drawing ends in "3" and the erase sequence; the carriage return and second erase must
  // follow directly, with nothing drawn in between.
  QVERIFY2(drawnUntil("3\x1b[K\r\x1b[K"), drawn.constData());  // erased at the end
  QCOMPARE(onTerminal.exitCode(), 1);
  QCOMPARE(onTerminal.readAllStandardOutput(),
           planAnswer + "Строка 2: полей 2, а нужно 8 (через табуляцию или точку с запятой)\n" +
               planAnswer);
  piped.closeWriteChannel();
  QVERIFY(piped.waitForFinished(30'000));
  QCOMPARE(piped.exitCode(), 0);
  QCOMPARE(piped.readAllStandardOutput(), planAnswer);
  // This run started before the other and was held open until that one ended, well past the first
  // second, so its silence comes from the pipe and not from a short run.
  QCOMPARE(piped.readAllStandardError(), QByteArray());
}

// Supplies a main with a QCoreApplication, so the test needs no display either. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(SolveProgramTest)
#include "solve_program_test.moc"

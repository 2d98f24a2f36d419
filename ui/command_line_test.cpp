/*
 * Feeds argument lists to the command line reader, to the filter that prepares Qt's arguments and
 * to the help text, and compares what comes back with fixed tables. The rows hold only what
 * follows the program's name; the test bodies put that name in front, since the reader expects it
 * first. Expected texts are written out in full in Russian, so a changed wording in the reader has
 * to be changed here as well. Rows that end in a mistake also expect the other compared fields to
 * be empty, even where a valid option came before the mistake.
 */
#include "ui/command_line.h"

#include <QtTest>

using transport::CommandLine;
using transport::ReadCommandLine;
using Action = CommandLine::Action;

// Qt Test finds the private slots by name through the meta-object. A slot ending in _data is not a
// test itself: it runs first and fills the table, and then the slot without the suffix runs once
// for each row.
class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void reading_data();
  void reading();
  void solving_data();
  void solving();
  void qtOptionsForThePlatformCheck();
  void applicationArguments_data();
  void applicationArguments();
  void helpListsEveryOption();
};

// The cells of a test table pass through Qt's metatype system, and this makes the enum known to
// it. The macro specialises a template of Qt's, so it has to stand outside any namespace and ahead
// of the first column of this type.
Q_DECLARE_METATYPE(Action)

void CommandLineTest::reading_data() {
  QTest::addColumn<QStringList>("arguments");  // after the program's name
  QTest::addColumn<Action>("action");
  QTest::addColumn<QString>("text");      // the whole text, or for the help its first line
  QTest::addColumn<QString>("platform");  // the window's platform, where it opens
  const QString help = QStringLiteral("Использование: transport2x2 [параметр...]");
  // Must agree with the version that reading() passes in, 1.2.3-4~deb13: the expected line is the
  // program's name, a space, that version and a line end.
  const QString version = QStringLiteral("transport2x2 1.2.3-4~deb13\n");
  // Puts the words of one mistake into the frame that all mistake lines share. The literals are
  // UTF-8 bytes, hence fromUtf8().
  const auto mistake = [](const char* what) {
    return QStringLiteral("transport2x2: %1 (параметры: transport2x2 --help)\n")
        .arg(QString::fromUtf8(what));
  };
  QTest::newRow("nothing") << QStringList() << Action::kRun << QString() << QString();
  QTest::newRow("--help") << QStringList{"--help"} << Action::kHelp << help << QString();
  QTest::newRow("-h") << QStringList{"-h"} << Action::kHelp << help << QString();
  QTest::newRow("-help, as Qt writes its options")
      << QStringList{"-help"} << Action::kHelp << help << QString();
  // "stray" alone would be a mistake, as the row "an argument" shows, so this row fixes which of
  // the two wins.
  QTest::newRow("--help wins over a mistake after it")
      << QStringList{"--help", "stray"} << Action::kHelp << help << QString();
  QTest::newRow("--version") << QStringList{"--version"} << Action::kVersion << version
                             << QString();
  QTest::newRow("-v") << QStringList{"-v"} << Action::kVersion << version << QString();
  QTest::newRow("-platform offscreen")
      << QStringList{"-platform", "offscreen"} << Action::kRun << QString() << "offscreen";
  // Two dashes and "=" must give the same result as one dash and a separate value.
  QTest::newRow("--platform=wayland")
      << QStringList{"--platform=wayland"} << Action::kRun << QString() << "wayland";
  // What follows the colon belongs to the plugin and has to arrive uncut; only the platform check
  // splits it off, to find the plugin's name.
  QTest::newRow("-platform with the plugin's options")
      << QStringList{"-platform", "offscreen:configfile=screens.json"} << Action::kRun << QString()
      << "offscreen:configfile=screens.json";
  // "fusion" and ":1" have to be consumed as values. Read as arguments of their own they would be
  // mistakes, since the program takes none.
  QTest::newRow("Qt's other options")
      << QStringList{"-reverse", "-style", "fusion", "-display", ":1"} << Action::kRun << QString()
      << QString();
  QTest::newRow("an unknown option, named as written")
      << QStringList{"--frobnicate"} << Action::kMistake
      << mistake("неизвестный параметр «--frobnicate»") << QString();
  // The mistake names the option without its value, "-x" and not "-x=3". The platform read before
  // it is not reported: the last column is empty, not "xcb".
  QTest::newRow("an unknown option with a value")
      << QStringList{"-platform", "xcb", "-x=3"} << Action::kMistake
      << mistake("неизвестный параметр «-x»") << QString();
  QTest::newRow("two unknown options: the first named")
      << QStringList{"--one", "--two"} << Action::kMistake
      << mistake("неизвестный параметр «--one»") << QString();
  QTest::newRow("a value missing") << QStringList{"-platform"} << Action::kMistake
                                   << mistake("у параметра «-platform» нет значения") << QString();
  // The option is known, so the complaint is about the value, and the version is not printed.
  QTest::newRow("a value where none is taken")
      << QStringList{"--version=2"} << Action::kMistake
      << mistake("параметр «--version» не принимает значения") << QString();
  QTest::newRow("an argument") << QStringList{"task.txt"} << Action::kMistake
                               << mistake(
                                      "лишний аргумент «task.txt»: программа не принимает "
                                      "аргументов")
                               << QString();
  // The same "-reverse" is a valid option in a row above; after "--" it counts as an argument.
  QTest::newRow("an argument after --") << QStringList{"--", "-reverse"} << Action::kMistake
                                        << mistake(
                                               "лишний аргумент «-reverse»: программа не "
                                               "принимает аргументов")
                                        << QString();
}

void CommandLineTest::reading() {
  QFETCH(QStringList, arguments);
  QFETCH(Action, action);
  QFETCH(QString, text);
  QFETCH(QString, platform);
  const CommandLine command =
      ReadCommandLine(QStringList{"transport2x2"} + arguments, QStringLiteral("1.2.3-4~deb13"));
  QCOMPARE(command.action, action);
  // The help is long and has a test of its own, so only its first line is compared here. Any other
  // text is compared whole, with its line end, and for kRun it must be empty.
  QCOMPARE(action == Action::kHelp ? command.text.section(QLatin1Char('\n'), 0, 0) : command.text,
           text);
  QCOMPARE(command.platform, platform);
}

void CommandLineTest::solving_data() {
  QTest::addColumn<QStringList>("arguments");  // after the program's name
  QTest::addColumn<Action>("action");
  QTest::addColumn<QStringList>("task");
  QTest::addColumn<QString>("file");
  // Compared only in the rows that expect kMistake, so the --help row can leave it empty although
  // the command does carry a text.
  QTest::addColumn<QString>("mistake");  // the text of a mistake
  const QStringList eight{"5", "5", "4", "6", "4", "6", "5", "3"};
  const auto mistake = [](const char* what) {
    return QStringLiteral("transport2x2: %1 (параметры: transport2x2 --help)\n")
        .arg(QString::fromUtf8(what));
  };
  // The "%1" inside the words survives the call of mistake(), which fills only its own marker, and
  // the second arg() then fills it: count(7) ends in "а задано: 7" before the hint about --help.
  const auto count = [&mistake](int given) {
    return mistake(
               "после «--solve» нужно восемь чисел (запасы, потребности и стоимости), а задано: %1")
        .arg(given);
  };
  QTest::newRow("--solve and eight texts")
      << QStringList{"--solve"} + eight << Action::kSolve << eight << QString() << QString();
  QTest::newRow("-solve, as Qt writes its options")
      << QStringList{"-solve"} + eight << Action::kSolve << eight << QString() << QString();
  // Eight texts again, so the count is right and only their look is tested. The empty text and the
  // spaces around 4 must come through unchanged, since the reader does not judge the numbers.
  const QStringList dashed{"-5", "--", "-x", "--help", "-platform", "", " 4 ", "--solve"};
  QTest::newRow("texts that look like options are texts")
      << QStringList{"--solve"} + dashed << Action::kSolve << dashed << QString() << QString();
  QTest::newRow("Qt's options before it")
      << QStringList{"-platform", "xcb", "-reverse", "--solve"} + eight << Action::kSolve << eight
      << QString() << QString();
  // "-style" takes the next argument whatever it looks like, so no solving is asked for and the
  // window opens.
  QTest::newRow("--solve as the value of an option is no option")
      << QStringList{"-style", "--solve"} << Action::kRun << QStringList() << QString()
      << QString();
  // One text after --solve would be a mistake of count, yet the --help before it decides.
  QTest::newRow("--help before it wins") << QStringList{"--help", "--solve", "1"} << Action::kHelp
                                         << QStringList() << QString() << QString();
  QTest::newRow("no texts") << QStringList{"--solve"} << Action::kMistake << QStringList()
                            << QString() << count(0);
  QTest::newRow("seven texts") << QStringList{"--solve"} + eight.first(7) << Action::kMistake
                               << QStringList() << QString() << count(7);
  // The closing "--help" is the ninth text and not an option, so the result is a wrong count and
  // not the help.
  QTest::newRow("nine texts") << QStringList{"--solve"} + eight + QStringList{"--help"}
                              << Action::kMistake << QStringList() << QString() << count(9);
  QTest::newRow("named as written")
      << QStringList{"-solve", "1"} << Action::kMistake << QStringList() << QString()
      << mistake(
             "после «-solve» нужно восемь чисел (запасы, потребности и стоимости), а задано: 1");
  QTest::newRow("--solve=5") << QStringList{"--solve=5"} << Action::kMistake << QStringList()
                             << QString() << mistake("параметр «--solve» не принимает значения");
  // After "--" nothing is an option any more; the first of the nine arguments is the one named.
  QTest::newRow("after --, an argument")
      << QStringList{"--", "--solve"} + eight << Action::kMistake << QStringList() << QString()
      << mistake("лишний аргумент «--solve»: программа не принимает аргументов");
  QTest::newRow("--solve-file") << QStringList{"--solve-file", "tasks.csv"} << Action::kSolveFile
                                << QStringList() << "tasks.csv" << QString();
  // A lone dash is accepted as a value here and is not taken for an option without a name.
  QTest::newRow("--solve-file -, standard input")
      << QStringList{"--solve-file", "-"} << Action::kSolveFile << QStringList() << "-"
      << QString();
  QTest::newRow("--solve-file=-") << QStringList{"--solve-file=-"} << Action::kSolveFile
                                  << QStringList() << "-" << QString();
  QTest::newRow("--solve-file without its file")
      << QStringList{"--solve-file"} << Action::kMistake << QStringList() << QString()
      << mistake("у параметра «--solve-file» нет значения");
  QTest::newRow("--solve-file and an argument")
      << QStringList{"--solve-file", "a.csv", "b.csv"} << Action::kMistake << QStringList()
      << QString() << mistake("лишний аргумент «b.csv»: программа не принимает аргументов");
  // The file and the eight texts are each complete, so the combination is the only thing left to
  // complain about. The file already read is not reported.
  QTest::newRow("--solve-file and --solve")
      << QStringList{"--solve-file", "a.csv", "--solve"} + eight << Action::kMistake
      << QStringList() << QString()
      << mistake("параметры «--solve» и «--solve-file» не задаются вместе");
}

void CommandLineTest::solving() {
  QFETCH(QStringList, arguments);
  QFETCH(Action, action);
  QFETCH(QStringList, task);
  QFETCH(QString, file);
  QFETCH(QString, mistake);
  const CommandLine command = ReadCommandLine(QStringList{"transport2x2"} + arguments, QString());
  QCOMPARE(command.action, action);
  QCOMPARE(command.task, task);
  QCOMPARE(command.file, file);
  if (action == Action::kMistake) QCOMPARE(command.text, mistake);
}

// The values that the platform check needs before Qt reads them itself.
void CommandLineTest::qtOptionsForThePlatformCheck() {
  // Separate values are mixed with the "=" form, and the three values differ, so a value stored in
  // the wrong field would show.
  const CommandLine command = ReadCommandLine(
      {"transport2x2", "-display", ":71", "--platformpluginpath=/opt/qpa", "-platform", "xcb"},
      QString());
  QCOMPARE(command.action, Action::kRun);
  QCOMPARE(command.display, QStringLiteral(":71"));
  QCOMPARE(command.platformPluginPath, QStringLiteral("/opt/qpa"));
  QCOMPARE(command.platform, QStringLiteral("xcb"));
}

void CommandLineTest::applicationArguments_data() {
  QTest::addColumn<QStringList>("arguments");  // after the program's name
  QTest::addColumn<QStringList>("kept");
  QTest::newRow("none") << QStringList() << QStringList();
  QTest::newRow("-platform and its value")
      << QStringList{"-platform", "xcb", "-reverse"} << QStringList{"-reverse"};
  // All three spellings are dropped, two of them with "=" and so without a following value to
  // drop; nothing but the program's name remains.
  QTest::newRow("each form of it")
      << QStringList{"--platform", "xcb", "-platform=wayland", "--platform=offscreen"}
      << QStringList();
  // The first "-platform" is the value of "-style" and has to stay; the second is the option
  // itself and goes together with "xcb". A plain search for the word would remove the wrong pair.
  QTest::newRow("the other options and their values stay")
      << QStringList{"-display", ":1", "-style", "-platform", "-platform", "xcb"}
      << QStringList{"-display", ":1", "-style", "-platform"};
}

void CommandLineTest::applicationArguments() {
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, kept);
  // Owns the characters that argv points to, so it is filled completely before the first pointer
  // is taken and has to outlive argv.
  std::vector<QByteArray> storage{"transport2x2"};
  for (const QString& argument : arguments) storage.push_back(argument.toUtf8());
  std::vector<char*> argv;
  for (QByteArray& argument : storage) argv.push_back(argument.data());
  // This argv has no null pointer at its end, so the count alone tells the function where to stop.
  const std::vector<char*> forQt =
      transport::ApplicationArguments(static_cast<int>(argv.size()), argv.data());
  QVERIFY(!forQt.empty());
  QCOMPARE(forQt.back(), nullptr);
  QCOMPARE(forQt.front(), argv.front());
  QStringList actual;
  // Skips the program's name in front and the null pointer at the end: with no arguments the size
  // is 2 and the loop does not run.
  for (std::size_t i = 1; i + 1 < forQt.size(); ++i) actual << QString::fromUtf8(forQt[i]);
  QCOMPARE(actual, kept);
}

// Each option that is read is listed in the help, with its value.
void CommandLineTest::helpListsEveryOption() {
  const QString help = ReadCommandLine({"transport2x2", "--help"}, QString()).text;
  // The spaces around an option make it match as a whole entry. The --solve line ends in "\n"
  // because nothing may follow its eight names on that line.
  for (const char* line :
       {"  -h, --help ", "  -v, --version ", "\n  --solve з1 з2 п1 п2 с11 с12 с21 с22\n",
        "  --solve-file файл ", "  -platform имя[:параметры] ", "  -display дисплей ",
        "  -reverse ", "  -style стиль "}) {
    QVERIFY2(help.contains(QString::fromUtf8(line)), line);
  }
  for (const char* option :
       {"-geometry", "-qwindowgeometry", "-qwindowtitle", "-qwindowicon", "-platformtheme",
        "-platformpluginpath", "-plugin", "-stylesheet", "-session"}) {
    // Reading "value" without a mistake proves that the option takes a value: otherwise it would
    // be an extra argument.
    QCOMPARE(ReadCommandLine({"transport2x2", option, "value"}, QString()).action, Action::kRun);
    QVERIFY2(help.contains(QStringLiteral("\n  %1 ").arg(QString::fromUtf8(option))), option);
  }
  // The counterpart without a value: it has to be accepted as the last argument.
  QCOMPARE(ReadCommandLine({"transport2x2", "-widgetcount"}, QString()).action, Action::kRun);
  QVERIFY(help.contains(QStringLiteral("\n  -widgetcount ")));
  // A terminal's width.
  for (const QString& line : help.split(QLatin1Char('\n')))
    QVERIFY2(line.size() <= 80, qPrintable(line));
}

// Runs with a QCoreApplication, so the tests need no display. The moc output is included below
// because the class is declared in a .cpp file.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"

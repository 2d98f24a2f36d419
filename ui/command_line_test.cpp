/*
 * Checks ReadCommandLine from the outside: each table row gives the arguments after the program's
 * name and the action, text and platform expected back, and a further test holds the help against
 * the options the parser accepts. The expected messages are spelt out here instead of being taken
 * from the code under test, so a change of wording has to be made in both places.
 */
#include "ui/command_line.h"

#include <QtTest>

using transport::CommandLine;
using transport::ReadCommandLine;
using Action = CommandLine::Action;

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void reading_data();
  void reading();
  void helpListsEveryOption();
};

// Makes Action a type that QVariant can carry, as a test column needs; it has to stand before the
// first use, in reading_data.
Q_DECLARE_METATYPE(Action)

void CommandLineTest::reading_data() {
  QTest::addColumn<QStringList>("arguments");  // after the program's name
  QTest::addColumn<Action>("action");
  QTest::addColumn<QString>("text");      // the whole text, or for the help its first line
  QTest::addColumn<QString>("platform");  // the window's platform, where it opens
  const QString help = QStringLiteral("Использование: transport2x2 [параметр...]");
  const QString version = QStringLiteral("transport2x2 1.2.3-4~deb13\n");
  const auto mistake = [](const char* what) {
    return QStringLiteral("transport2x2: %1 (параметры: transport2x2 --help)\n")
        .arg(QString::fromUtf8(what));
  };
  QTest::newRow("nothing") << QStringList() << Action::kRun << QString() << QString();
  QTest::newRow("--help") << QStringList{"--help"} << Action::kHelp << help << QString();
  QTest::newRow("-h") << QStringList{"-h"} << Action::kHelp << help << QString();
  QTest::newRow("-help, as Qt writes its options")
      << QStringList{"-help"} << Action::kHelp << help << QString();
  // A stray argument is no parse error and is looked at after help, so help wins here.
  QTest::newRow("--help wins over a mistake after it")
      << QStringList{"--help", "stray"} << Action::kHelp << help << QString();
  QTest::newRow("--version") << QStringList{"--version"} << Action::kVersion << version
                             << QString();
  QTest::newRow("-v") << QStringList{"-v"} << Action::kVersion << version << QString();
  QTest::newRow("-platform offscreen")
      << QStringList{"-platform", "offscreen"} << Action::kRun << QString() << "offscreen";
  QTest::newRow("--platform=wayland")
      << QStringList{"--platform=wayland"} << Action::kRun << QString() << "wayland";
  // The "=" sits inside a separate argument, so the whole text is the value.
  QTest::newRow("-platform with the plugin's options")
      << QStringList{"-platform", "offscreen:configfile=screens.json"} << Action::kRun << QString()
      << "offscreen:configfile=screens.json";
  // "fusion" and ":1" have to be taken as values of the options before them; left over, they would
  // be stray arguments and the action kMistake.
  QTest::newRow("Qt's other options")
      << QStringList{"-reverse", "-style", "fusion", "-display", ":1"} << Action::kRun << QString()
      << QString();
  QTest::newRow("an unknown option, named as written")
      << QStringList{"--frobnicate"} << Action::kMistake
      << mistake("неизвестный параметр «--frobnicate»") << QString();
  // The parser knows the option as x; the message must show the dash and drop "=3". The platform
  // stays empty although -platform was read, since a mistake does not fill it in.
  QTest::newRow("an unknown option with a value")
      << QStringList{"-platform", "xcb", "-x=3"} << Action::kMistake
      << mistake("неизвестный параметр «-x»") << QString();
  QTest::newRow("two unknown options: the first named")
      << QStringList{"--one", "--two"} << Action::kMistake
      << mistake("неизвестный параметр «--one»") << QString();
  QTest::newRow("a value missing") << QStringList{"-platform"} << Action::kMistake
                                   << mistake("у параметра «-platform» нет значения") << QString();
  QTest::newRow("a value where none is taken")
      << QStringList{"--version=2"} << Action::kMistake
      << mistake("параметр «--version» не принимает значения") << QString();
  QTest::newRow("an argument") << QStringList{"task.txt"} << Action::kMistake
                               << mistake(
                                      "лишний аргумент «task.txt»: программа не принимает "
                                      "аргументов")
                               << QString();
  // -reverse is a known option, but after "--" it is a plain argument.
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
  // Only the help's first line is compared, since its option list has a test of its own; other
  // texts are compared whole, line end included.
  QCOMPARE(action == Action::kHelp ? command.text.section(QLatin1Char('\n'), 0, 0) : command.text,
           text);
  QCOMPARE(command.platform, platform);
}

// Each option that is read is listed in the help, with its value.
void CommandLineTest::helpListsEveryOption() {
  const QString help = ReadCommandLine({"transport2x2", "--help"}, QString()).text;
  // The value name and the blank after it make an entry unmistakable: "-style" alone would also be
  // found in "-stylesheet".
  for (const char* line : {"  -h, --help ", "  -v, --version ", "  -platform имя[:параметры] ",
                           "  -display дисплей ", "  -reverse ", "  -style стиль "}) {
    QVERIFY2(help.contains(QString::fromUtf8(line)), line);
  }
  for (const char* option :
       {"-geometry", "-qwindowgeometry", "-qwindowtitle", "-qwindowicon", "-platformtheme",
        "-platformpluginpath", "-plugin", "-stylesheet", "-session"}) {
    // Each option is given a value: if it took none, "value" would be a stray argument and the
    // action kMistake.
    QCOMPARE(ReadCommandLine({"transport2x2", option, "value"}, QString()).action, Action::kRun);
    QVERIFY2(help.contains(QStringLiteral("\n  %1 ").arg(QString::fromUtf8(option))), option);
  }
  // The other way round: with nothing after it, an option that needed a value would be a mistake.
  QCOMPARE(ReadCommandLine({"transport2x2", "-widgetcount"}, QString()).action, Action::kRun);
  QVERIFY(help.contains(QStringLiteral("\n  -widgetcount ")));
  // A terminal's width.
  for (const QString& line : help.split(QLatin1Char('\n')))
    QVERIFY2(line.size() <= 80, qPrintable(line));
}

// Makes a QCoreApplication and no GUI one, so the test runs without a display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"

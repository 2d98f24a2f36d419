/*
 * Turns the program's arguments into a CommandLine that tells the caller what to do: print a text,
 * solve without a window, or open the window with the given platform settings. Two option tables
 * feed the help text, Qt's parser and Read(), so one entry there changes all three together.
 * Read() walks the arguments on its own to find where the texts of --solve begin, and only what
 * stands up to that point goes to the parser. The same walk lets ApplicationArguments() drop the
 * platform option from argv. Answer() prints the text of a help, version or mistake result and
 * gives the exit code.
 */
#include "ui/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace transport {
namespace {

const QString kProgram = QStringLiteral("transport2x2");

// One option as the help lists it.
struct Option {
  // Names stand without dashes, as both the parser and Read() compare them; Synopsis() adds the
  // dashes for the help.
  QStringList names;
  // Being empty or not decides more than the help: the parser and Read() both take the next
  // argument as the value only when this is filled.
  QString valueName;    // empty for an option without a value
  QString description;  // its lines after the first continue under it
  QString texts = {};   // for the help: the texts that follow an option without a value
};

// Without a value name --solve is a plain flag to the parser; its eight texts are cut off by
// ReadCommandLine() instead.
const QString kSolve = QStringLiteral("solve");
const QString kSolveFile = QStringLiteral("solve-file");
const QString kTaskTexts = QStringLiteral("з1 з2 п1 п2 с11 с12 с21 с22");

// The program's own options.
std::vector<Option> OwnOptions() {
  // The help lists the options in this order. A line break inside a description is allowed, since
  // HelpText() indents the lines after it.
  return {
      {{QStringLiteral("h"), QStringLiteral("help")},
       {},
       QStringLiteral("показать эту справку и выйти")},
      {{QStringLiteral("v"), QStringLiteral("version")},
       {},
       QStringLiteral("показать название и версию программы и выйти")},
      {{kSolve},
       {},
       QStringLiteral("решить без окна одну задачу: запасы заводов\n"
                      "1 и 2, потребности складов 1 и 2, стоимости\n"
                      "перевозок 1-1, 1-2, 2-1 и 2-2"),
       kTaskTexts},
      {{kSolveFile},
       QStringLiteral("файл"),
       QStringLiteral("решить без окна задачи из файла, по одной\n"
                      "в строке, через табуляцию или точку с запятой\n"
                      "(«-» — стандартный ввод)")},
  };
}

// Qt's standard options, which QGuiApplication and QApplication read from the
// arguments themselves; here they are only known, so that none is a mistake.
std::vector<Option> QtOptions() {
  // An entry that wrongly has or lacks a value name shifts the reading of the arguments after it,
  // because Read() would then skip one too many or too few.
  return {
      {{QStringLiteral("platform")},
       QStringLiteral("имя[:параметры]"),
       QStringLiteral("платформа окна: xcb, wayland, offscreen")},
      {{QStringLiteral("display")},
       QStringLiteral("дисплей"),
       QStringLiteral("X-сервер для окна (X11)")},
      {{QStringLiteral("platformpluginpath")},
       QStringLiteral("папка"),
       QStringLiteral("где ещё искать модули платформ")},
      {{QStringLiteral("platformtheme")}, QStringLiteral("тема"), QStringLiteral("тема платформы")},
      {{QStringLiteral("plugin")},
       QStringLiteral("модуль"),
       QStringLiteral("ещё один модуль ввода")},
      {{QStringLiteral("qwindowgeometry")},
       QStringLiteral("геометрия"),
       QStringLiteral("размер и место первого окна")},
      {{QStringLiteral("geometry")},
       QStringLiteral("геометрия"),
       QStringLiteral("то же, что -qwindowgeometry (X11)")},
      {{QStringLiteral("qwindowicon")}, QStringLiteral("значок"), QStringLiteral("значок окна")},
      {{QStringLiteral("qwindowtitle")},
       QStringLiteral("заголовок"),
       QStringLiteral("заголовок окна")},
      {{QStringLiteral("style")}, QStringLiteral("стиль"), QStringLiteral("стиль элементов окна")},
      {{QStringLiteral("stylesheet")}, QStringLiteral("файл"), QStringLiteral("таблица стилей")},
      {{QStringLiteral("session")},
       QStringLiteral("сеанс"),
       QStringLiteral("сеанс, который восстановить")},
      {{QStringLiteral("reverse")}, {}, QStringLiteral("расположить элементы справа налево")},
      {{QStringLiteral("widgetcount")},
       {},
       QStringLiteral("при выходе сообщить о числе элементов")},
  };
}

// "-h, --help" for the program's options, "-platform имя" for Qt's, which Qt
// writes with one dash.
QString Synopsis(const Option& option, bool qt) {
  QStringList forms;
  for (const QString& name : option.names) {
    // A one-letter name gets one dash in either table, so the names h and help give "-h, --help".
    forms << (qt || name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
  }
  QString synopsis = forms.join(QStringLiteral(", "));
  // The value name wins; the texts are shown only where there is no value name, as for --solve.
  const QString& value = option.valueName.isEmpty() ? option.texts : option.valueName;
  if (!value.isEmpty()) synopsis += QLatin1Char(' ') + value;
  return synopsis;
}

// Works in two passes: the first finds the column width over both tables, the second lays out the
// lines with it.
QString HelpText() {
  // A synopsis wider than this stands on a line of its own, its
  // description below it, so that the descriptions keep to one column.
  constexpr qsizetype kWidest = 26;
  const std::vector<Option> own = OwnOptions(), qt = QtOptions();
  qsizetype width = 0;
  // Both tables are measured together, so that the descriptions of the program's options and of
  // Qt's start in the same column.
  for (const auto& [options, isQt] : {std::pair{&own, false}, std::pair{&qt, true}}) {
    for (const Option& option : *options) {
      const qsizetype size = Synopsis(option, isQt).size();
      // The synopsis of --solve has 35 characters and is left out here; the widest one that counts
      // is that of -qwindowgeometry with 26, so width becomes 26.
      if (size <= kWidest) width = std::max(width, size);
    }
  }
  // Two spaces before the synopsis and at least two after it: with a width of 26 the descriptions
  // start after 30 characters.
  const QString indent(width + 4, QLatin1Char(' '));
  const auto lines = [&](const std::vector<Option>& options, bool isQt) {
    QString text;
    for (const Option& option : options) {
      const QString synopsis = QStringLiteral("  ") + Synopsis(option, isQt);
      // The two leading spaces are already in synopsis, hence width + 2. With a width of 26, up to
      // 28 characters are padded to 30, while --solve with its 37 gets a line break and the
      // indent.
      text += synopsis.size() <= width + 2 ? synopsis.leftJustified(width + 4)
                                           : synopsis + QLatin1Char('\n') + indent;
      text += QString(option.description).replace(QLatin1Char('\n'), QLatin1Char('\n') + indent) +
              QLatin1Char('\n');
    }
    return text;
  };
  // Each arg() call fills only the literal it is attached to, before the parts are joined, so a
  // percent sign in an option's description would stay as it is.
  return QStringLiteral(
             "Использование: %1 [параметр...]\n"
             "         или:  %1 --solve %2\n"
             "         или:  %1 --solve-file файл\n"
             "Решение транспортной задачи 2 на 2: окно «Form1», в котором по запасам\n"
             "двух хлебозаводов, потребностям двух складов и стоимостям перевозок\n"
             "находится самый дешёвый план перевозок в целых числах. Без окна задачи\n"
             "решают --solve и --solve-file.\n"
             "\n"
             "Параметры:\n")
             .arg(kProgram, kTaskTexts) +
         lines(own, false) +
         QStringLiteral("\nСтандартные параметры библиотеки Qt (подробнее в её документации):\n") +
         lines(qt, true) +
         QStringLiteral(
             "\n"
             "Ответ на задачу без окна — одна строка: перевозки 1-1, 1-2, 2-1, 2-2\n"
             "и общая стоимость через табуляцию или сообщение о том, что в задаче не так.\n"
             "Коды завершения: 0 — у каждой задачи есть план (или окно закрыто);\n"
             "1 — есть сообщение, строка файла не задача или окно не открыть;\n"
             "2 — ошибка в параметрах, файл не прочитать или ответ не записать.\n"
             "\n"
             "Без -platform и QT_QPA_PLATFORM окно открывается на X-сервере из -display\n"
             "или DISPLAY, а где его нет, на Wayland из WAYLAND_DISPLAY. Подробнее:\n"
             "man %1.\n")
             .arg(kProgram);
}

QString Mistake(const QString& what) {
  // Both texts go in with one arg() call, which replaces in a single pass: a "%1" that the user
  // typed and that is now part of what is not replaced in turn.
  return QStringLiteral("%1: %2 (параметры: %1 --help)\n").arg(kProgram, what);
}

// The argument as the user wrote it, up to any "=", that names the option.
QString WrittenAs(const QStringList& arguments, const QString& name) {
  // Starts after the program's name and stops at "--", behind which nothing is an option.
  for (qsizetype i = 1; i < arguments.size() && arguments[i] != QStringLiteral("--"); ++i) {
    const QString written = arguments[i].section(QLatin1Char('='), 0, 0);
    // Counts at most two dashes, so "-style=x" and "--style=x" both match the name style and come
    // back as "-style" and "--style".
    qsizetype dashes = 0;
    while (dashes < written.size() && dashes < 2 && written[dashes] == QLatin1Char('-')) ++dashes;
    if (dashes > 0 && written.mid(dashes) == name) return written;
  }
  // Reached when no argument matches; the name then gets the usual two dashes.
  return QStringLiteral("--") + name;
}

// How the parser reads the arguments, the program's name first: which of them
// are options (their names, without dashes or value), which are the values of
// options written without "=", and where the texts of --solve begin.
struct Reading {
  std::vector<QString> options;  // for each argument: the option it is or gives the value of
  qsizetype solve = -1;          // the index of --solve, or -1
};

// Must split the arguments as the parser does, or --solve would be found in the wrong place. It
// reports no mistakes; an unknown option is noted under its name and taken as one without a value.
Reading Read(const QStringList& arguments) {
  QStringList withValue;
  for (const std::vector<Option>& options : {OwnOptions(), QtOptions()}) {
    for (const Option& option : options) {
      // All the names of an option are added, since any of them may stand in the arguments.
      if (!option.valueName.isEmpty()) withValue << option.names;
    }
  }
  Reading reading;
  // One entry for each argument, at the same index. Those that are no option and no value, the
  // program's name among them, keep an empty string.
  reading.options.resize(static_cast<std::size_t>(arguments.size()));
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QStringLiteral("--")) break;
    // A lone "-" is a text and not an option, and so is whatever has no dash in front.
    if (argument.size() < 2 || argument[0] != QLatin1Char('-')) continue;
    const QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    // Only the bare name counts: "--solve=5" goes on as an ordinary option, and the parser then
    // rejects its value. The walk ends here, as what follows belongs to the task.
    if (name == kSolve) {
      reading.solve = i;
      break;
    }
    const QString option = name.section(QLatin1Char('='), 0, 0);
    reading.options[static_cast<std::size_t>(i)] = option;
    // With "-platform=xcb" the value is in the same argument, so the next one is left alone. An
    // option that comes last has no next argument; the parser reports the missing value.
    if (!name.contains(QLatin1Char('=')) && withValue.contains(option) &&
        i + 1 < arguments.size()) {
      // Moving on past the value keeps it from being read as an option: in "--solve-file --solve"
      // the second argument is a file name.
      reading.options[static_cast<std::size_t>(++i)] = option;
    }
  }
  return reading;
}

}  // namespace

// Mistakes the parser finds come first, even beside --help. After that the first case that fits
// wins: help, version, a stray argument, both ways of solving at once, --solve, --solve-file, and
// last the window.
CommandLine ReadCommandLine(const QStringList& arguments, const QString& version) {
  QCommandLineParser parser;
  // Qt's own style: -platform is one option, not -p -l -a ...
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  for (const std::vector<Option>& options : {OwnOptions(), QtOptions()}) {
    for (const Option& option : options) {
      parser.addOption(QCommandLineOption(option.names, option.description, option.valueName));
    }
  }
  // Whatever follows --solve is the task's texts, read as they are: "-5"
  // is a negative stock, not an option.
  const qsizetype solve = Read(arguments).solve;
  // Empty both without --solve and when --solve is the last argument; the index tells the two
  // apart.
  const QStringList task = solve < 0 ? QStringList() : arguments.mid(solve + 1);
  CommandLine command;
  // parse() only reports failure and does not end the program as process() would. The parser sees
  // --solve itself but none of its texts: of "--solve -5 3" it gets just "--solve".
  if (!parser.parse(solve < 0 ? arguments : arguments.first(solve + 1))) {
    command.action = CommandLine::Action::kMistake;
    if (!parser.unknownOptionNames().isEmpty()) {
      command.text = Mistake(QStringLiteral("неизвестный параметр «%1»")
                                 .arg(WrittenAs(arguments, parser.unknownOptionNames().first())));
      return command;
    }
    // The other mistakes QCommandLineParser knows: a value missing after an
    // option that takes one, and a value given to one that takes none.
    const QString error = parser.errorText();
    // Takes the option's name from between the quotes of Qt's message. A message in other words
    // than the two below is passed on whole.
    const QRegularExpressionMatch quoted =
        QRegularExpression(QStringLiteral("'(.*)'")).match(error);
    const QString option = quoted.hasMatch() ? quoted.captured(1) : QString();
    if (error.startsWith(QStringLiteral("Missing value"))) {
      command.text = Mistake(QStringLiteral("у параметра «%1» нет значения").arg(option));
    } else if (error.startsWith(QStringLiteral("Unexpected value"))) {
      command.text = Mistake(QStringLiteral("параметр «%1» не принимает значения").arg(option));
    } else {
      command.text = Mistake(error);
    }
    return command;
  }
  // Fills command and returns a copy of it, so that each case below can report and leave in one
  // statement.
  const auto mistake = [&command](const QString& what) {
    command.action = CommandLine::Action::kMistake;
    command.text = Mistake(what);
    return command;
  };
  if (parser.isSet(QStringLiteral("help"))) {
    command.action = CommandLine::Action::kHelp;
    command.text = HelpText();
  } else if (parser.isSet(QStringLiteral("version"))) {
    command.action = CommandLine::Action::kVersion;
    command.text = QStringLiteral("%1 %2\n").arg(kProgram, version);
  } else if (!parser.positionalArguments().isEmpty()) {
    // The texts of --solve never count as stray, because the parser did not get them; a text in
    // front of --solve does.
    return mistake(QStringLiteral("лишний аргумент «%1»: программа не принимает аргументов")
                       .arg(parser.positionalArguments().first()));
  } else if (solve >= 0 && parser.isSet(kSolveFile)) {
    // Reached only when --solve-file stands first; after --solve it would be one of the task's
    // texts.
    return mistake(QStringLiteral("параметры «%1» и «%2» не задаются вместе")
                       .arg(arguments[solve], WrittenAs(arguments, kSolveFile)));
  } else if (solve >= 0) {
    // Only the number of texts is checked here; they are handed on unread, so "abc" passes as one
    // of the eight.
    if (task.size() != 8) {
      return mistake(QStringLiteral("после «%1» нужно восемь чисел (запасы, потребности и "
                                    "стоимости), а задано: %2")
                         .arg(arguments[solve])
                         .arg(task.size()));
    }
    command.action = CommandLine::Action::kSolve;
    command.task = task;
  } else if (parser.isSet(kSolveFile)) {
    command.action = CommandLine::Action::kSolveFile;
    command.file = parser.value(kSolveFile);
  } else {
    // An option that was not given leaves an empty string here, and one given twice yields its
    // last value.
    command.platform = parser.value(QStringLiteral("platform"));
    command.display = parser.value(QStringLiteral("display"));
    command.platformPluginPath = parser.value(QStringLiteral("platformpluginpath"));
  }
  return command;
}

// Leaves out the platform option with its value, in either spelling: "prog -platform xcb -style
// fusion" becomes "prog -style fusion". The pointers are those of argv, not copies, so argv must
// outlive the result.
std::vector<char*> ApplicationArguments(int argc, char* argv[]) {
  const Reading reading = Read(CommandLineArguments(argc, argv));
  std::vector<char*> kept;
  for (int i = 0; i < argc; ++i) {
    if (reading.options[static_cast<std::size_t>(i)] != QStringLiteral("platform")) {
      kept.push_back(argv[i]);
    }
  }
  // This end mark makes the vector one longer than the number of arguments it holds.
  kept.push_back(nullptr);  // argv[argc], as main() has it
  return kept;
}

// The indexes match those of argv one for one, which ApplicationArguments() relies on.
QStringList CommandLineArguments(int argc, const char* const argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

int Answer(const CommandLine& command) {
  const bool mistake = command.action == CommandLine::Action::kMistake;
  // The text brings its own line break, as fputs() adds none. It goes out in the locale's
  // encoding, the one the arguments were read in.
  std::fputs(command.text.toLocal8Bit().constData(), mistake ? stderr : stdout);
  // The codes are those the help text promises: 2 for a mistake in the options, 0 for help and
  // version.
  return mistake ? 2 : 0;
}

}  // namespace transport

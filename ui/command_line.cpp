/*
 * Turns the argument list into a CommandLine value, which tells the caller whether to open the
 * window or to print a text and stop. ReadCommandLine declares two option tables to a
 * QCommandLineParser, and HelpText lists the same tables, so an entry added to either is both
 * accepted and shown. The outcomes have a fixed order: a parse error, then help, then version,
 * then a stray argument, and only after these a run, with the platform filled in. Answer prints
 * the text and gives the exit status.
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
  // Names carry no dashes here: Synopsis adds them for the help, and the parser takes them
  // without.
  QStringList names;
  QString valueName;  // empty for an option without a value
  QString description;
};

// The program's own options.
std::vector<Option> OwnOptions() {
  return {
      {{QStringLiteral("h"), QStringLiteral("help")},
       {},
       QStringLiteral("показать эту справку и выйти")},
      {{QStringLiteral("v"), QStringLiteral("version")},
       {},
       QStringLiteral("показать название и версию программы и выйти")},
  };
}

// Qt's standard options, which QGuiApplication and QApplication read from the
// arguments themselves; here they are only known, so that none is a mistake.
std::vector<Option> QtOptions() {
  // An empty value name makes the parser treat the option as a flag. If style lost its value name,
  // "-style fusion" would leave "fusion" as a stray argument and end in a mistake.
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
    forms << (qt || name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
  }
  QString synopsis = forms.join(QStringLiteral(", "));
  if (!option.valueName.isEmpty()) synopsis += QLatin1Char(' ') + option.valueName;
  return synopsis;
}

QString HelpText() {
  const std::vector<Option> own = OwnOptions(), qt = QtOptions();
  // Both tables are measured before a line is written, so that all descriptions start in one
  // column. The longest synopsis, "-qwindowgeometry геометрия", has 26 characters: each is padded
  // to 28, which with the two leading blanks puts the description after 30.
  qsizetype width = 0;
  for (const Option& option : own) width = std::max(width, Synopsis(option, false).size());
  for (const Option& option : qt) width = std::max(width, Synopsis(option, true).size());
  const auto lines = [width](const std::vector<Option>& options, bool isQt) {
    QString text;
    for (const Option& option : options) {
      text += QStringLiteral("  ") + Synopsis(option, isQt).leftJustified(width + 2) +
              option.description + QLatin1Char('\n');
    }
    return text;
  };
  // %1 is replaced in each literal before the option lines are joined on, so their text is not
  // searched for place markers.
  return QStringLiteral(
             "Использование: %1 [параметр...]\n"
             "Решение транспортной задачи 2 на 2: окно «Form1», в котором по запасам\n"
             "двух хлебозаводов, потребностям двух складов и стоимостям перевозок\n"
             "находится самый дешёвый план перевозок в целых числах.\n"
             "\n"
             "Параметры:\n")
             .arg(kProgram) +
         lines(own, false) +
         QStringLiteral("\nСтандартные параметры библиотеки Qt (подробнее в её документации):\n") +
         lines(qt, true) +
         QStringLiteral(
             "\n"
             "Без -platform и QT_QPA_PLATFORM окно открывается на X-сервере из DISPLAY,\n"
             "а где его нет, на Wayland из WAYLAND_DISPLAY. Подробнее: man %1.\n")
             .arg(kProgram);
}

QString Mistake(const QString& what) {
  // Both values go in through one arg() call, so a %1 or %2 that the user typed in an argument
  // stays as it is.
  return QStringLiteral("%1: %2 (параметры: %1 --help)\n").arg(kProgram, what);
}

// The argument as the user wrote it, up to any "=", that names the option.
QString WrittenAs(const QStringList& arguments, const QString& name) {
  // Starts at 1 to pass over the program's name, and stops at "--", after which nothing is an
  // option. For "-x=3" and the name "x", the part before "=" is "-x"; it has one dash, the rest
  // equals the name, and "-x" is returned. If nothing matches, the name gets two dashes.
  for (qsizetype i = 1; i < arguments.size() && arguments[i] != QStringLiteral("--"); ++i) {
    const QString written = arguments[i].section(QLatin1Char('='), 0, 0);
    qsizetype dashes = 0;
    while (dashes < written.size() && dashes < 2 && written[dashes] == QLatin1Char('-')) ++dashes;
    if (dashes > 0 && written.mid(dashes) == name) return written;
  }
  return QStringLiteral("--") + name;
}

}  // namespace

CommandLine ReadCommandLine(const QStringList& arguments, const QString& version) {
  QCommandLineParser parser;
  // Qt's own style: -platform is one option, not -p -l -a ...
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  for (const std::vector<Option>& options : {OwnOptions(), QtOptions()}) {
    for (const Option& option : options) {
      parser.addOption(QCommandLineOption(option.names, option.description, option.valueName));
    }
  }
  CommandLine command;
  // parse() reports failure and leaves the answer to this code, where process() would print and
  // exit by itself. Help and version are looked at only afterwards, so "--help --one" is a
  // mistake, while "--help stray" still gives the help.
  if (!parser.parse(arguments)) {
    command.action = CommandLine::Action::kMistake;
    if (!parser.unknownOptionNames().isEmpty()) {
      command.text = Mistake(QStringLiteral("неизвестный параметр «%1»")
                                 .arg(WrittenAs(arguments, parser.unknownOptionNames().first())));
      return command;
    }
    // The other mistakes QCommandLineParser knows: a value missing after an
    // option that takes one, and a value given to one that takes none.
    const QString error = parser.errorText();
    // The parser has no accessor for the option at fault, so it is taken from between the quotes
    // in the error text: "Missing value after '-platform'." gives "-platform". The branches below
    // depend on Qt's English wording; any other text is passed on unchanged.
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
  if (parser.isSet(QStringLiteral("help"))) {
    command.action = CommandLine::Action::kHelp;
    command.text = HelpText();
  } else if (parser.isSet(QStringLiteral("version"))) {
    command.action = CommandLine::Action::kVersion;
    command.text = QStringLiteral("%1 %2\n").arg(kProgram, version);
  } else if (!parser.positionalArguments().isEmpty()) {
    command.action = CommandLine::Action::kMistake;
    command.text = Mistake(QStringLiteral("лишний аргумент «%1»: программа не принимает аргументов")
                               .arg(parser.positionalArguments().first()));
  } else {
    // Filled in only for a run; value() gives the last one if the option is repeated and an empty
    // string if it is absent.
    command.platform = parser.value(QStringLiteral("platform"));
  }
  return command;
}

QStringList CommandLineArguments(int argc, const char* const argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

int Answer(const CommandLine& command) {
  const bool mistake = command.action == CommandLine::Action::kMistake;
  // fputs adds no line end, so the text has to bring its own.
  std::fputs(command.text.toLocal8Bit().constData(), mistake ? stderr : stdout);
  return mistake ? 2 : 0;
}

}  // namespace transport

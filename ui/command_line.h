// The program's command line: its own options (--help, --version) and Qt's,
// which the application object reads itself. It is read before there is an
// application object, and so before the display platform is chosen: then
// -platform decides the platform, and --help, --version and a mistake need
// no display.
#pragma once

#include <QString>
#include <QStringList>

namespace transport {

// What the command line asks for.
struct CommandLine {
  enum class Action {
    kRun,      // open the window
    kHelp,     // print the help on standard output, exit 0
    kVersion,  // print the name and version on standard output, exit 0
    kMistake,  // print one line on standard error, exit 2
  };
  Action action = Action::kRun;
  QString text;      // the help, the version line or the mistake's line, each ending in "\n"
  QString platform;  // the value of -platform, empty where it is not given
};

// Reads the arguments, the program's own name first, as the user gave them.
CommandLine ReadCommandLine(const QStringList& arguments, const QString& version);

// The arguments of main() as texts (Qt 6 reads them as UTF-8).
QStringList CommandLineArguments(int argc, const char* const argv[]);

// Prints the text of a command line that does not open the window, and
// returns the exit status for it.
int Answer(const CommandLine& command);

}  // namespace transport

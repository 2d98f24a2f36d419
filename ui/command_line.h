// The program's command line: its own options (--help, --version, --solve,
// --solve-file) and Qt's, which the application object reads itself. It is
// read before there is an application object, and so before the display
// platform is chosen: then -platform decides the platform, and --help,
// --version, the solving and a mistake need no display.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace transport {

// What the command line asks for.
struct CommandLine {
  enum class Action {
    kRun,        // open the window
    kHelp,       // print the help on standard output, exit 0
    kVersion,    // print the name and version on standard output, exit 0
    kSolve,      // solve the task of the eight texts, without a window
    kSolveFile,  // solve the tasks of a file, without a window
    kMistake,    // print one line on standard error, exit 2
  };
  Action action = Action::kRun;
  QString text;      // the help, the version line or the mistake's line, each ending in "\n"
  QString platform;  // the value of -platform, empty where it is not given
  QString display;   // the value of -display, the same
  QString platformPluginPath;  // the value of -platformpluginpath, the same
  QStringList task;            // for kSolve: the eight texts after --solve, as given
  QString file;                // for kSolveFile: the file, "-" for standard input
};

// Reads the arguments, the program's own name first, as the user gave them.
// Every argument after --solve is one of its texts, even where it starts
// with a dash.
CommandLine ReadCommandLine(const QStringList& arguments, const QString& version);

// The arguments of main() as texts (Qt 6 reads them as UTF-8).
QStringList CommandLineArguments(int argc, const char* const argv[]);

// The arguments of main() for the application object, ending in a null
// pointer: all but -platform and its value, since the program hands the
// platform to Qt through QT_QPA_PLATFORM once it has checked that it can
// start. Precondition: ReadCommandLine() found no mistake in them.
std::vector<char*> ApplicationArguments(int argc, char* argv[]);

// Prints the text of a command line that does not open the window, and
// returns the exit status for it.
int Answer(const CommandLine& command);

}  // namespace transport

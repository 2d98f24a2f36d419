#include <QApplication>
#include <QFile>
#include <optional>
#include <vector>

#include "ui/Unit1.h"
#include "ui/command_line.h"
#include "ui/display_platform.h"
#include "ui/fonts.h"
#include "ui/qt_translations.h"
#include "ui/solve.h"

int main(int argc, char* argv[]) {
  // Read before there is an application object: --help, --version, the
  // solving and a mistake need no display, and -platform chooses the platform.
  const transport::CommandLine command = transport::ReadCommandLine(
      transport::CommandLineArguments(argc, argv), QStringLiteral(TRANSPORT_VERSION));
  using Action = transport::CommandLine::Action;
  switch (command.action) {
    case Action::kRun:
      break;
    case Action::kSolve: {
      transport::TTaskTexts texts;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = command.task[static_cast<qsizetype>(i)].toStdString();
      }
      return transport::SolveTask(texts);
    }
    case Action::kSolveFile:
      return transport::SolveFile(QFile::encodeName(command.file).toStdString());
    case Action::kHelp:
    case Action::kVersion:
    case Action::kMistake:
      return transport::Answer(command);
  }
  if (!transport::PrepareDisplayPlatform(command.platform, command.display,
                                         command.platformPluginPath)) {
    return 1;
  }
  // Until the window is shown, a platform that fails after all ends the
  // program with status 1, not an abort.
  std::optional<transport::TPlatformStartGuard> starting(std::in_place);
  std::vector<char*> arguments = transport::ApplicationArguments(argc, argv);
  int count = static_cast<int>(arguments.size()) - 1;
  QApplication app(count, arguments.data());
  // Wayland compositors find the desktop entry, and so the icon, by this id.
  QGuiApplication::setDesktopFileName(QStringLiteral(TRANSPORT_APP_ID));
  transport::InstallFontSubstitutes();
  transport::InstallQtTranslations();
  TForm1 form;
  form.show();
  starting.reset();
  return QApplication::exec();
}

#include <QApplication>
#include <QFile>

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
  if (!command.platform.isEmpty()) {
    // As QT_QPA_PLATFORM would: Qt reads -platform itself, but not -platform=NAME.
    qputenv("QT_QPA_PLATFORM", command.platform.toLocal8Bit());
  } else if (!transport::ChooseDisplayPlatform()) {
    return 1;
  }
  QApplication app(argc, argv);
  // Wayland compositors find the desktop entry, and so the icon, by this id.
  QGuiApplication::setDesktopFileName(QStringLiteral(TRANSPORT_APP_ID));
  transport::InstallFontSubstitutes();
  transport::InstallQtTranslations();
  TForm1 form;
  form.show();
  return QApplication::exec();
}

#include <QApplication>

#include "ui/Unit1.h"
#include "ui/command_line.h"
#include "ui/display_platform.h"
#include "ui/fonts.h"
#include "ui/qt_translations.h"

int main(int argc, char* argv[]) {
  // Read before there is an application object: --help, --version and a
  // mistake need no display, and -platform chooses the platform.
  const transport::CommandLine command = transport::ReadCommandLine(
      transport::CommandLineArguments(argc, argv), QStringLiteral(TRANSPORT_VERSION));
  if (command.action != transport::CommandLine::Action::kRun) return transport::Answer(command);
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

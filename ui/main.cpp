#include <QApplication>

#include "ui/Unit1.h"
#include "ui/display_platform.h"
#include "ui/fonts.h"
#include "ui/qt_translations.h"

int main(int argc, char* argv[]) {
  if (!transport::ChooseDisplayPlatform()) return 1;
  QApplication app(argc, argv);
  // Wayland compositors find the desktop entry, and so the icon, by this id.
  QGuiApplication::setDesktopFileName(QStringLiteral(TRANSPORT_APP_ID));
  transport::InstallFontSubstitutes();
  transport::InstallQtTranslations();
  TForm1 form;
  form.show();
  return QApplication::exec();
}

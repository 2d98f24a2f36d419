#include <QApplication>

#include "ui/Unit1.h"
#include "ui/display_platform.h"
#include "ui/fonts.h"

int main(int argc, char* argv[]) {
  if (!transport::ChooseDisplayPlatform()) return 1;
  QApplication app(argc, argv);
  transport::InstallFontSubstitutes();
  TForm1 form;
  form.show();
  return QApplication::exec();
}

#include <QApplication>

#include "ui/Unit1.h"
#include "ui/fonts.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  transport::InstallFontSubstitutes();
  TForm1 form;
  form.show();
  return QApplication::exec();
}

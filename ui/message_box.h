// The program's modal message box: the text, no icon, one "OK" button that
// Enter and Esc both press, centred on the screen, captioned with the
// application title.
#pragma once

#include <QString>

class QWidget;

namespace transport {

// The application title made from an executable's path: the file name up to
// its first dot, every letter after the first in lower case
// ("/opt/PROJECT1.EXE" gives "Project1").
QString ApplicationTitle(const QString& executablePath);

// Shows text and returns when the user has closed the box.
void ShowMessage(QWidget* parent, const QString& text);

}  // namespace transport

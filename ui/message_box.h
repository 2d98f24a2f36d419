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

// The room that a title bar's icon and buttons take on either side of a
// centred title, in the largest of the title bars that Qt draws itself.
inline constexpr int kTitleBarButtonsWidth = 90;

// The width in which a title bar shows title whole, centred between its
// icon and buttons.
int TitleRoom(const QString& title);

// Shows text and returns when the user has closed the box, which is wide
// enough for its text and its whole title.
void ShowMessage(QWidget* parent, const QString& text);

}  // namespace transport

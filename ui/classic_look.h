// The look the window was drawn with, kept whatever the desktop's theme: the
// Windows default system colours and one widget style. A dark or
// high-contrast desktop palette must not darken a box whose text the window
// pins black.
#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace transport {

// The Windows default system colours the window uses by name.
inline const QColor kAppWorkSpace(0xAB, 0xAB, 0xAB);
inline const QColor kButtonFace(0xF0, 0xF0, 0xF0);
inline const QColor kInfoBk(0xFF, 0xFF, 0xE1);
inline const QColor kWindowText(Qt::black);
inline const QColor kWindowFrame(Qt::black);

// The Windows default system colours in every role of every colour group, so
// that nothing of the application's palette shows through.
QPalette ClassicPalette();

// Gives root and every widget inside it Qt's Fusion style, whatever style the
// desktop asks for, with a focused push button marked as on Windows (a
// dotted rectangle inside it and a dark frame); the style object belongs to
// root. Called again, it gives the widgets made since the same style.
void UseClassicStyle(QWidget* root);

}  // namespace transport

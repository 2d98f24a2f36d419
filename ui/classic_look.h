// The look the window was drawn with, kept whatever the desktop's theme: the
// Windows default system colours and one widget style. A dark or
// high-contrast desktop palette must not darken a box whose text the window
// pins black; and what the program opens over the window (the message box,
// the context menus) looks as the window does, not as the desktop would
// have it.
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
// Whatever is made inside those widgets later takes the look as soon as Qt
// has polished it: a widget the style, and a window that one of them opens
// (a context menu, a dialog) the style and the colours of ClassicPalette.
void UseClassicStyle(QWidget* root);

// Gives window (a dialog, say) and every widget inside it the style of
// UseClassicStyle and the colours of ClassicPalette.
void UseClassicLook(QWidget* window);

}  // namespace transport

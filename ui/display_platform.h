// Which of Qt's platform plugins the program opens its window with.
//
// The window opens at a designed place, which only X11 lets a program choose:
// where an X server is reachable (XWayland on a Wayland desktop, too), the
// program uses it, and runs on Wayland natively only where no X server is.
// A plugin that is missing or fails is never fatal while another one remains.
#pragma once

#include <QByteArray>

namespace transport {

// The value for QT_QPA_PLATFORM: chosen where the user has set one (the
// variable's value), else the plugins to try in order for the displays there
// are (DISPLAY for X11, WAYLAND_DISPLAY for Wayland; empty when unset). Empty
// when there is no display at all.
QByteArray DisplayPlatform(const QByteArray& chosen, const QByteArray& x11Display,
                           const QByteArray& waylandDisplay);

// Sets QT_QPA_PLATFORM for the application object to come; false, with a
// message on standard error, when there is no display to open a window on.
bool ChooseDisplayPlatform();

}  // namespace transport

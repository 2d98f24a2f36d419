// Which of Qt's platform plugins the program opens its window with.
//
// The window opens at a designed place, which only X11 lets a program choose:
// where an X server is reachable (XWayland on a Wayland desktop, too), the
// program uses it, and runs on Wayland natively only where no X server is.
// A plugin that is missing or fails is never fatal while another remains.
#pragma once

#include <QByteArray>

namespace transport {

// The value for QT_QPA_PLATFORM: chosen where the user has set one (the
// variable's value), else the plugins to try in order for the displays there
// are (DISPLAY for X11, WAYLAND_DISPLAY for Wayland; empty when unset), the
// Wayland plugin only where it is installed. Empty when none can serve.
QByteArray DisplayPlatform(const QByteArray& chosen, const QByteArray& x11Display,
                           const QByteArray& waylandDisplay, bool waylandPluginInstalled);

// Sets QT_QPA_PLATFORM for the application object to come; false, with the
// reason on standard error, when no window can be opened here.
bool ChooseDisplayPlatform();

}  // namespace transport

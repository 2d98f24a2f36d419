// Which of Qt's platform plugins the program opens its window with, and
// whether it can start there.
//
// The window opens at a designed place, which only X11 lets a program choose:
// where an X server is reachable (XWayland on a Wayland desktop, too), the
// program uses it, and runs on Wayland natively only where no X server is.
// A plugin that is missing or fails is never fatal while another remains.
//
// Qt ends a program whose platform cannot start with an abort and an English
// text that blames the installation. Before the application object is made,
// the program checks the platforms itself (the X server answers, the Wayland
// compositor answers, the plugin exists) and where none can start says why,
// in one line in Russian, and ends with status 1.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace transport {

// The value for QT_QPA_PLATFORM: chosen where the user has set one (the
// variable's value), else the plugins to try in order for the displays there
// are (the X server for X11, WAYLAND_DISPLAY for Wayland; empty when unset),
// the Wayland plugin only where it is installed. Empty when none can serve.
QByteArray DisplayPlatform(const QByteArray& chosen, const QByteArray& x11Display,
                           const QByteArray& waylandDisplay, bool waylandPluginInstalled);

// The displays the window may open on.
struct TDisplays {
  QByteArray chosen;   // the user's platforms: -platform, else QT_QPA_PLATFORM
  QByteArray x11;      // the X server: -display, else DISPLAY
  QByteArray wayland;  // WAYLAND_DISPLAY
};

// What the check asks of the machine: this machine's answers come from
// ThisMachine(), a test's from stand-ins.
struct TPlatformProbes {
  QStringList pluginKeys;  // the platform plugins Qt finds, by the names -platform takes
  // Why the X server of that name does not take a connection; empty where it does.
  std::function<QString(const QByteArray& display)> xServer;
  // The same for the Wayland compositor of that name (WAYLAND_DISPLAY's).
  std::function<QString(const QByteArray& display)> compositor;
};

// The probes of this machine, with the plugin folder -platformpluginpath
// names (empty where it is not given).
TPlatformProbes ThisMachine(const QString& pluginPathOption);

struct TPlatformCheck {
  QByteArray platform;  // for QT_QPA_PLATFORM: the platforms from the first that can start
  QString fault;        // where none can: why, and what to do, as one line without its end
};

// Chooses the platforms as DisplayPlatform() does and checks them in order.
TPlatformCheck CheckDisplayPlatform(const TDisplays& displays, const TPlatformProbes& probes);

// Chooses and checks the platform for the application object to come, and
// sets QT_QPA_PLATFORM to it (and DISPLAY to -display's value, which Qt's X11
// plugin reads only in some of the forms the command line takes); false,
// with the one line on standard error, where no window can open here.
bool PrepareDisplayPlatform(const QString& platformOption, const QString& displayOption,
                            const QString& pluginPathOption);

// While it lives, a fatal message of Qt (a platform plugin that cannot start
// after all ends the program with one) ends the program with a line in
// Russian and status 1 instead of an abort; other messages go on as before.
class TPlatformStartGuard {
 public:
  TPlatformStartGuard();
  ~TPlatformStartGuard();
  TPlatformStartGuard(const TPlatformStartGuard&) = delete;
  TPlatformStartGuard& operator=(const TPlatformStartGuard&) = delete;
};

}  // namespace transport

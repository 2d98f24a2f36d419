/*
 * Builds the value of QT_QPA_PLATFORM from the environment and writes it back there. The decision
 * itself takes plain arguments and reads no variable; ChooseDisplayPlatform gathers the displays
 * and the plugin check for it. Qt reads the variable while the application object is constructed,
 * so the choice has to be made before that.
 */
#include "ui/display_platform.h"

#include <QByteArrayList>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>

namespace transport {
namespace {

// Looks where Qt will look for platform plugins.
bool WaylandPluginInstalled() {
  QStringList folders;
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH")) {
    folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
  }
  // An entry here is a plugin root, so its platforms subfolder is searched: /a:/b gives
  // /a/platforms and /b/platforms.
  for (const QString& path :
       qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
    folders << path + QStringLiteral("/platforms");
  }
  folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
  for (const QString& folder : folders) {
    if (!QDir(folder).entryList({QStringLiteral("*qwayland*")}, QDir::Files).isEmpty()) return true;
  }
  return false;
}

}  // namespace

QByteArray DisplayPlatform(const QByteArray& chosen, const QByteArray& x11Display,
                           const QByteArray& waylandDisplay, bool waylandPluginInstalled) {
  if (!chosen.isEmpty()) return chosen;
  QByteArrayList plugins;
  if (!x11Display.isEmpty()) plugins << "xcb";
  if (!waylandDisplay.isEmpty() && waylandPluginInstalled) plugins << "wayland";
  // With both displays set and the plugin there this gives xcb;wayland, so that Qt tries xcb
  // first; with no plugin listed it gives an empty array.
  return plugins.join(';');
}

bool ChooseDisplayPlatform() {
  const QByteArray x11 = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
  const QByteArray platform =
      DisplayPlatform(qgetenv("QT_QPA_PLATFORM"), x11, wayland, WaylandPluginInstalled());
  if (!platform.isEmpty()) return qputenv("QT_QPA_PLATFORM", platform);
  std::fputs(wayland.isEmpty()
                 ? "transport2x2: there is no display to open the window on "
                   "(neither DISPLAY nor WAYLAND_DISPLAY is set)\n"
                 : "transport2x2: this Wayland desktop has no X server, and Qt's Wayland "
                   "platform plugin (Debian's qt6-wayland) is not installed\n",
             stderr);
  return false;
}

}  // namespace transport

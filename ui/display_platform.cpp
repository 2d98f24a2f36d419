#include "ui/display_platform.h"

#include <QtGlobal>
#include <cstdio>

namespace transport {

QByteArray DisplayPlatform(const QByteArray& chosen, const QByteArray& x11Display,
                           const QByteArray& waylandDisplay) {
  if (!chosen.isEmpty()) return chosen;
  if (!x11Display.isEmpty()) return waylandDisplay.isEmpty() ? "xcb" : "xcb;wayland";
  if (!waylandDisplay.isEmpty()) return "wayland";
  return {};
}

bool ChooseDisplayPlatform() {
  const QByteArray platform =
      DisplayPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"));
  if (platform.isEmpty()) {
    std::fputs(
        "transport2x2: there is no display to open the window on "
        "(neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
        stderr);
    return false;
  }
  return qputenv("QT_QPA_PLATFORM", platform);
}

}  // namespace transport

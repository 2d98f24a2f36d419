#include "ui/window_icon.h"

#include <QSize>
#include <QString>

// A static library's resources are linked in only where something refers
// to them. Outside any namespace, as Qt's registration function is.
static void RegisterIconFiles() { Q_INIT_RESOURCE(icons); }

namespace transport {

QIcon WindowIcon() {
  RegisterIconFiles();
  // Each size from the rendition drawn for it on its pixel grid: the
  // drawing's 1-pixel outlines, scaled, would fall between pixels.
  QIcon icon;
  for (int size : kIconRenditionSizes) {
    icon.addFile(QStringLiteral(":/icons/icons/transport2x2-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace transport

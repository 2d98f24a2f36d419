#include "ui/window_icon.h"

#include <QPixmap>
#include <QString>

// A static library's resources are linked in only where something refers
// to them. Outside any namespace, as Qt's registration function is.
static void RegisterIconFiles() { Q_INIT_RESOURCE(icons); }

namespace transport {

QIcon WindowIcon() {
  RegisterIconFiles();
  // Each size from the rendition drawn for it on its pixel grid: the
  // drawing's 1-pixel outlines, scaled, would fall between pixels. Added as
  // pixmaps: of files added by name, Qt 6.8 hands out the 24-pixel one for
  // every larger size at a fractional scale.
  QIcon icon;
  for (int size : kIconRenditionSizes) {
    icon.addPixmap(QPixmap(QStringLiteral(":/icons/icons/transport2x2-%1.png").arg(size)));
  }
  return icon;
}

}  // namespace transport

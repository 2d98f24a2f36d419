#include "ui/window_icon.h"

#include <QSize>
#include <QString>

// A static library's resources are linked in only where something refers
// to them. Outside any namespace, as Qt's registration function is.
static void RegisterIconFiles() { Q_INIT_RESOURCE(icons); }

namespace transport {

QIcon WindowIcon() {
  RegisterIconFiles();
  // The small sizes from the renditions drawn for them on their pixel grid;
  // the larger ones from the drawing (Qt's SVG icon engine keeps one pixmap
  // only, so both go in as pixmaps).
  QIcon icon;
  for (int size : kIconRenditionSizes) {
    icon.addFile(QStringLiteral(":/icons/icons/transport2x2-%1.png").arg(size), QSize(size, size));
  }
  const QIcon drawing(QStringLiteral(":/icons/transport2x2.svg"));
  for (int size : {64, 128, 256}) icon.addPixmap(drawing.pixmap(QSize(size, size)));
  return icon;
}

}  // namespace transport

// The program's icon, for its window: the renditions drawn on their pixel
// grids for every size the desktop asks for, none scaled from another. The
// files are the ones the package installs, built into the window library
// itself, so that every program that links it finds them.
#pragma once

#include <QIcon>

namespace transport {

// The sizes drawn for themselves, in pixels.
inline constexpr int kIconRenditionSizes[] = {16, 24, 32, 48, 64, 128, 256};

QIcon WindowIcon();

}  // namespace transport

#pragma once

#include <string>

#include "artkit/Canvas.h"

namespace artkit {

/// The sizes, in pixels, of the desktop icons written.
inline constexpr int kAppIconSizes[] = {256, 512};

/// The game's desktop icon, size x size pixels: the red car above the lot's exit, a yellow car across
/// its way, on a corner of the lot within a rounded square.
Canvas paintAppIcon(int size);

/// Writes the icon at every size into the hicolor theme layout below dir
/// (dir/hicolor/256x256/apps/zentrova.png and so on); false after one line on stderr when it cannot.
[[nodiscard]] bool writeAppIcons(const std::string& dir);

}  // namespace artkit

#pragma once

#include <string>

namespace desktop {

/// The settings folder when none is given: $XDG_DATA_HOME/zentrova, else ~/.local/share/zentrova.
std::string defaultDataDir();
/// The asset folder when none is given: the source tree's when run from a build tree, else the installed
/// one beside the program (../share/zentrova/assets).
std::string defaultAssetDir();

}  // namespace desktop

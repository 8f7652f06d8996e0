#pragma once

#include <string>

#include "AssetCheck.h"

namespace desktop {

/// The game's own check of an asset folder, run after the readers' check (`addFolderCheck`): every file
/// the game names is present (the sheets and each frame the screens show, the fonts, the sounds, the
/// strings files, the body files, the stages with their hints), every sound decodes, and every stage
/// builds a board as the game screen builds it, with none of its objects refused. A folder it passes is
/// one the game plays.
void checkGameAssets(const std::string& folder, AssetCheckResult& result);

}  // namespace desktop

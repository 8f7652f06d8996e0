#pragma once

#include <vector>

#include "artkit/AtlasBuilder.h"
#include "artkit/LotGeometry.h"
#include "artkit/Widgets.h"

namespace artkit {

/// Every sprite sheet of the game with all its frames drawn: main, ending, title, select and help.
std::vector<AtlasBuilder> buildSheets(const ArtFonts& fonts, const LotGeometry& geometry);

}  // namespace artkit

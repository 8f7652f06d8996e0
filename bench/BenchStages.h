#pragma once

#include <string>

namespace bench {

/// Number of committed stages.
constexpr int kStageCount = 200;

/// The committed asset folder.
std::string assetDir();
/// Full path of a committed stage file.
std::string stagePath(int stage);
/// Pieces (objects of the groups "enemy" and "block") of a committed stage; 0 when it cannot be read.
int pieceCount(int stage);
/// The stage with the most pieces, the most cars among those, the lowest number among those.
int stageWithMostPieces();

}  // namespace bench

#pragma once

#include <string>

#include "stagekit/Puzzle.h"
#include "stagekit/Solver.h"
#include "stagekit/TmxMap.h"

namespace stagekit {

/// Lays a puzzle out as the board reads it (docs/GEOMETRY.md) and names the files.
class StageWriter {
public:
    /// The stage map: groups "goal", "enemy", "block", "grid". Object ids are numbered in writing order;
    /// each piece's label in puzzle is set to its object's id, so solutions can name them.
    [[nodiscard]] static TmxMap stageMap(Puzzle& puzzle);
    /// The hint map: the group "enemy" holding the solved position (player 0, cars, visible obstacles 5).
    [[nodiscard]] static TmxMap hintMap(const Puzzle& solved);
    /// The position after an optimal solution (the puzzle itself when unsolvable or solved already).
    [[nodiscard]] static Puzzle solvedPosition(const Puzzle& puzzle);
    /// "stage_007.tmx", "stage_042.tmx", "stage_123.tmx", "stage_1000.tmx".
    [[nodiscard]] static std::string stageFileName(int stage);
    /// "hint_stage_007.tmx" and so on.
    [[nodiscard]] static std::string hintFileName(int stage);
};

}  // namespace stagekit

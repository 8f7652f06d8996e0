#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace stagekit {
class Puzzle;
struct Solution;
}  // namespace stagekit

namespace autoplay {

/// One move of a solution as a drag, in map points (y up from the map's bottom; the board adds its
/// offset): from the car's centre to where its centre ends.
struct Drag {
    engine::Vec2 from;     ///< the car's centre before the move
    engine::Vec2 to;       ///< the car's centre after the move
    bool isFinal = false;  ///< the player car's last slide: held until the stage clears
};

/// The drags of a stage and its optimal move count.
struct StagePlan {
    std::vector<Drag> drags;  ///< in solution order
    int optimalMoves = 0;     ///< the player's final slide included
    std::string error;        ///< empty when the plan is good
};

/// The drags that play `solution` on `puzzle` (positions as docs/GEOMETRY.md lays them out).
std::vector<Drag> planDrags(const stagekit::Puzzle& puzzle, const stagekit::Solution& solution);

/// Reads the stage file at `path`, checks it and solves it optimally.
StagePlan planStage(const std::string& path);

}  // namespace autoplay

#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "stagekit/Puzzle.h"

namespace stagekit {

/// Stages closer than this many cells look like the same puzzle to a player.
constexpr int kDistinctCells = 6;

/// What a player sees of a stage: 36 cells, rows from the top, each '.' (empty or wall), 'P' the player
/// car, 'V' a car moving up and down, 'H' a car moving left and right.
[[nodiscard]] std::string cellClasses(const Puzzle& puzzle);
/// Number of the 36 cells whose classes differ.
[[nodiscard]] int cellDistance(const std::string& a, const std::string& b);

/// A stage as the set comparison sees it: where it starts and every position of its optimal solution.
struct StageShape {
    std::string start;              ///< cellClasses of the start
    std::vector<std::string> path;  ///< cellClasses after each move of an optimal solution, in order
};

/// The shape of a well-formed puzzle (solved optimally); path is empty when it cannot be solved.
[[nodiscard]] StageShape stageShape(const Puzzle& puzzle);

/// One pair of a set that is too alike: indices into the set, first < second for a near pair.
struct StagePair {
    std::size_t first = 0;
    std::size_t second = 0;
    int distance = 0;  ///< cells apart
    int tailMove = 0;  ///< 0 for a near pair; else second starts where first stands after this many moves
};

/// Everything the set comparison found.
struct SetReport {
    std::vector<StagePair> nearPairs;  ///< pairs fewer than the threshold apart
    std::vector<StagePair> tails;      ///< pairs where one stage is the end of the other's solution
    std::vector<int> nearest;          ///< per stage, cells to its nearest other stage (-1 for a lone one)
};

/// Compares every pair of a set of stages.
[[nodiscard]] SetReport compareSet(const std::vector<StageShape>& shapes, int threshold = kDistinctCells);
/// Move number (1 upward) at which a's solution passes through b's start, or 0 when it never does.
[[nodiscard]] int tailMove(const StageShape& a, const StageShape& b);
/// Cells from a start to the nearest of others; -1 when others is empty.
[[nodiscard]] int nearestDistance(const std::string& start, const std::vector<std::string>& others);

}  // namespace stagekit

#pragma once

#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "stagekit/Generator.h"
#include "stagekit/Puzzle.h"

namespace stagekit {

/// One stage of the game: its number and its puzzle in the notation.
struct StageEntry {
    int stage = 0;      ///< 1 upward
    int moves = 0;      ///< optimal move count
    std::string board;  ///< 36-character notation
};

/// What StageSet::refill made.
struct RefillResult {
    std::vector<StageEntry> entries;              ///< the new set, numbered 1 upward
    std::vector<int> replaced;                    ///< base stage numbers that were dropped
    std::vector<std::pair<int, int>> shortfalls;  ///< (moves wanted, moves found) of easier stand-ins
};

/// Picks the game's stages from generated pools and writes their files.
class StageSet {
public:
    /// Reads pool lines "MOVES BOARD PIECES"; lines that do not parse are skipped.
    [[nodiscard]] static std::vector<FoundPuzzle> readPool(std::istream& in);
    /// Chooses count distinct puzzles along a ramp from the easiest to the hardest of the pool, preferring
    /// puzzles unlike those already chosen; numbered 1 upward with non-decreasing move counts.
    [[nodiscard]] static std::vector<StageEntry> choose(std::vector<FoundPuzzle> pool, int count);
    /// Keeps the stages of base that are distinct (hardest first) and replaces each other one with a pool
    /// puzzle at least as hard, distinct from everything chosen: every pair at least threshold cells apart
    /// and none the tail of another. Where no puzzle is hard enough, the hardest distinct one stands in
    /// (a shortfall). Sorted by moves and numbered 1 upward; fewer entries than base when the pool runs out.
    [[nodiscard]] static RefillResult refill(const std::vector<StageEntry>& base,
                                             std::vector<FoundPuzzle> pool, int threshold);
    /// The puzzle of a stage; its fixed pieces alternate between type-5 enemies and visible blocks.
    [[nodiscard]] static Puzzle puzzleFor(const StageEntry& entry);
    /// Writes stage and hint files of every entry and STAGES.md into folder.
    [[nodiscard]] static bool writeAll(const std::vector<StageEntry>& entries, const std::string& folder,
                                       std::string& error);
    /// The text of STAGES.md for the entries, with each stage's distance to its nearest other one.
    [[nodiscard]] static std::string summary(const std::vector<StageEntry>& entries);
};

}  // namespace stagekit

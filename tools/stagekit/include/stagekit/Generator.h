#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stagekit/Puzzle.h"

namespace stagekit {

/// Settings of one deterministic search; iteration counts, never time, bound it.
struct GeneratorOptions {
    std::uint64_t seed = 1;          ///< equal seeds and settings give equal results
    int iterations = 1000;           ///< hill-climbing steps in all
    int restartAfter = 300;          ///< steps without progress before a fresh random piece set
    int minPieces = 4;               ///< pieces besides the player in a fresh set
    int maxPieces = 13;              ///< most pieces besides the player in any set
    int minMoves = 2;                ///< only positions at least this hard are kept
    std::size_t maxStates = 150000;  ///< sets whose positions outnumber this are skipped
    std::string from;  ///< notation of a piece set to climb from (and restart at); empty: random
    /// cellClasses of stages to stay away from: a set whose hardest position is nearer than
    /// kDistinctCells to one of them is not kept, and climbs as if it were kAvoidPenalty moves easier
    /// for each cell it lacks, so that a climb from a hard set walks away from it while staying hard.
    std::vector<std::string> avoid;
};

/// A position found: the hardest of its piece set.
struct FoundPuzzle {
    int moves = 0;          ///< optimal move count
    std::string board;      ///< in the 36-character notation
    std::string canonical;  ///< Puzzle::canonical(), for rejecting duplicates
    int pieces = 0;         ///< pieces besides the player
};

/// Hill-climbing over piece sets: each set is scored by the farthest position of its component from
/// all solved positions (a backward breadth-first search); a set is kept when every car in it can move.
class Generator {
public:
    /// Stores the settings; nothing runs yet.
    explicit Generator(const GeneratorOptions& options) : m_options(options) {}
    /// Runs the search; progress (iteration, best moves so far) is called every 100 iterations.
    /// Returns the distinct positions found, in the order found.
    [[nodiscard]] std::vector<FoundPuzzle> run(const std::function<void(int, int)>& progress);
    /// Scores one piece set: the hardest position's move count and that position, or -1 when the set
    /// is unsolvable, too large, has a car that never moves, or is malformed.
    [[nodiscard]] int score(const Puzzle& set, Puzzle* hardest) const;

    /// Moves lost per missing cell of distance, for a set near a stage to avoid.
    static constexpr int kAvoidPenalty = 2;

private:
    /// What the climb compares: the moves, less the penalty of a set near a stage to avoid.
    [[nodiscard]] int climbValue(int moves, const Puzzle& hardest) const;

    GeneratorOptions m_options;
};

}  // namespace stagekit

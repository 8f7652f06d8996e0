#pragma once

#include <optional>
#include <string>
#include <vector>

#include "stagekit/Puzzle.h"
#include "stagekit/TmxMap.h"

namespace stagekit {

/// One thing wrong with a stage file.
struct StageProblem {
    int objectId = 0;    ///< the object at fault, 0 for the file as a whole
    std::string reason;  ///< one sentence
};

/// What checking a stage found.
struct StageReport {
    std::vector<StageProblem> problems;  ///< empty when the stage is good
    std::optional<Puzzle> puzzle;        ///< the puzzle read from it (labels are object ids), when readable
    int moves = -1;                      ///< optimal move count; -1 unless the stage is good
};

/// Validates a stage map the way the board reads it, against docs/GEOMETRY.md.
class StageCheck {
public:
    /// Every problem of the map; solves it when nothing else is wrong.
    [[nodiscard]] static StageReport check(const TmxMap& map);
    /// The board's cell rule: index (in file order) of the first grid object that touches the car's
    /// rectangle and lies under its centre, or -1 when none qualifies.
    [[nodiscard]] static int currentCell(const std::vector<TmxObject>& cells, const MapRect& car);
    /// Reads a stage from a map without checking more than it needs (the pieces of "enemy" and the
    /// visible blocks inside the grid); for hints and pictures.
    [[nodiscard]] static std::optional<Puzzle> readPieces(const TmxMap& map,
                                                          std::vector<StageProblem>& problems);
    /// Why `hint` (the hint file's map, nothing when there is none) does not show `stage` solved, as
    /// the hint button shows it; empty when it does.
    [[nodiscard]] static std::string hintProblem(const Puzzle& stage, const std::optional<TmxMap>& hint);
};

/// "1 move", "2 moves", "0 moves".
[[nodiscard]] std::string movesText(int moves);

/// The hint file of a stage file: "hint_" before its name, in the same folder.
[[nodiscard]] std::string hintPathFor(const std::string& stagePath);

}  // namespace stagekit

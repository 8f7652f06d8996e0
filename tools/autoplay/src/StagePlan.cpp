/*
 * Turns a stage file into the drags that solve it. planStage reads the map, checks it, solves the
 * puzzle and hands the solution to planDrags, which replays the moves to get start and end
 * centres. Each step needs the previous one's result, so the first failure fills plan.error and
 * returns with no drags.
 */
#include "autoplay/StagePlan.h"

#include "stagekit/Puzzle.h"
#include "stagekit/Solver.h"
#include "stagekit/StageCheck.h"
#include "stagekit/StageGeometry.h"
#include "stagekit/TmxMap.h"

namespace autoplay {

namespace {

engine::Vec2 centreOf(const stagekit::Piece& piece) {
    const stagekit::MapRect rect = stagekit::StageGeometry::pieceRect(piece);
    return engine::Vec2{rect.x + rect.width / 2, rect.y + rect.height / 2};
}

}  // namespace

std::vector<Drag> planDrags(const stagekit::Puzzle& puzzle, const stagekit::Solution& solution) {
    // A working copy that is moved along with the solution, so a later move of the same piece
    // starts where its last one ended.
    std::vector<stagekit::Piece> pieces = puzzle.pieces();
    const int player = puzzle.playerIndex();
    std::vector<Drag> drags;
    for (std::size_t i = 0; i < solution.moves.size(); ++i) {
        const stagekit::Move& move = solution.moves[i];
        stagekit::Piece& piece = pieces[static_cast<std::size_t>(move.piece)];
        Drag drag;
        drag.from = centreOf(piece);
        // The delta runs along the piece's own axis: a vertical car at row 4 with delta -2 ends at
        // row 2.
        if (stagekit::isVerticalType(piece.type)) {
            piece.row += move.delta;
        } else {
            piece.column += move.delta;
        }
        drag.to = centreOf(piece);
        // A last move by another piece is not marked final and is lifted like the rest.
        drag.isFinal = i + 1 == solution.moves.size() && move.piece == player;
        drags.push_back(drag);
    }
    return drags;
}

StagePlan planStage(const std::string& path) {
    StagePlan plan;
    std::string error;
    const std::optional<stagekit::TmxMap> map = stagekit::TmxFile::read(path, error);
    if (!map) {
        plan.error = error;
        return plan;
    }
    const stagekit::StageReport report = stagekit::StageCheck::check(*map);
    // Must come before the Solver, whose constructor asserts a well-formed puzzle. Only the first
    // problem is reported.
    if (!report.problems.empty() || !report.puzzle) {
        plan.error = path + ": " + (report.problems.empty() ? "unreadable" : report.problems.front().reason);
        return plan;
    }
    stagekit::Solver solver(*report.puzzle);
    const stagekit::Solution solution = solver.solve();
    // A stage that is already solved has no moves and is refused as well, since there is nothing
    // to drag.
    if (!solution.isSolvable || solution.moves.empty()) {
        plan.error = path + ": no solution to play";
        return plan;
    }
    plan.optimalMoves = static_cast<int>(solution.moves.size());
    plan.drags = planDrags(*report.puzzle, solution);
    return plan;
}

}  // namespace autoplay

/*
 * Checks Solver and the Puzzle rules it builds on. Boards written in the notation are parsed,
 * solved and compared with counts worked out by hand, and the returned moves are replayed on a
 * copy of the puzzle. Further tests compare explore's distances with separate solves, stop it at a
 * cap, and step through packed states with apply and decode. The Puzzle tests at the end cover the
 * reports for malformed input and the canonical text.
 */
#include "stagekit/Solver.h"

#include <gtest/gtest.h>

#include <string>

#include "stagekit/Notation.h"

namespace stagekit {
namespace {

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. After a
// failed parse the caller goes on with an empty Puzzle.
Puzzle parseBoard(const std::string& rows) {
    std::string error;
    auto puzzle = Notation::parse(rows, error);
    EXPECT_TRUE(puzzle.has_value()) << error;
    return puzzle.value_or(Puzzle{});
}

// Replays a solution cell by cell: every slide must cross free cells only and end solved.
void expectValidSolution(const Puzzle& start, const std::vector<Move>& moves) {
    Puzzle at = start;
    for (const Move& move : moves) {
        // A solution must not pad its count with moves that go nowhere.
        ASSERT_NE(move.delta, 0);
        Piece& piece = at.pieces()[static_cast<std::size_t>(move.piece)];
        ASSERT_TRUE(isMovableType(piece.type));
        const int step = move.delta > 0 ? 1 : -1;
        // k runs towards delta in either direction: for -2 it takes 0 and -1, which makes two
        // steps. Checking after each cell catches a car that jumps over another and lands on a
        // free place.
        for (int k = 0; k != move.delta; k += step) {
            // The reference points into the copy, so the change shows up in the problems() call
            // below. Vertical cars change their row, the others their column.
            int& coordinate = isVerticalType(piece.type) ? piece.row : piece.column;
            coordinate += step;
            ASSERT_TRUE(at.problems().empty()) << "slide of " << piece.label << " crosses a piece";
        }
    }
    EXPECT_TRUE(at.isSolved());
}

struct HandCase {
    const char* name;
    const char* board;
    int moves;  // -1: unsolvable
};

// Worked by hand, in the notation (exit on the right of the third row).
const HandCase kHandCases[] = {
    {"already_solved",
     "oooooo"
     "oooooo"
     "ooooAA"
     "oooooo"
     "oooooo"
     "oooooo",
     0},
    {"free_road",
     "oooooo"
     "oooooo"
     "AAoooo"
     "oooooo"
     "oooooo"
     "oooooo",
     1},
    {"one_blocker_moves_up",
     "oooooo"
     "ooooBo"
     "AAooBo"
     "oooooo"
     "oooooo"
     "oooooo",
     2},
    {"long_blocker_needs_room_first",
     "ooooCo"
     "ooooCo"
     "AAooCo"
     "oooooo"
     "oooooo"
     "ooooDD",
     3},
    {"blocker_held_at_both_ends",
     "oooDDo"
     "oooooo"
     "AAoBoo"
     "oooBoo"
     "ooCCoo"
     "oooooo",
     3},
    {"wall_cell_in_the_way_of_a_blocker",
     "oooxoo"
     "ooooBo"
     "AAoCBo"
     "oooCoo"
     "oooxoo"
     "oooooo",
     -1},
    {"deadlocked_long_cars",
     "ooooCo"
     "ooooCo"
     "AAooCo"
     "ooooEo"
     "ooooEo"
     "ooooEo",
     -1},
    {"blocker_slides_two_cells",
     "oooooo"
     "oooooo"
     "AAoBoo"
     "oooBoo"
     "CCCooo"
     "DDooox",
     2},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const HandCase& c, std::ostream* os) {
    *os << c.name;
}

class HandSolverTest : public ::testing::TestWithParam<HandCase> {};

// In the long blocker case C needs rows 3-5 of its column, so D must first go left, then C down,
// then A out: 3 moves. In the wall cell case C is confined to rows 1-3 of its column and covers
// the player's row wherever it stands, so no solution exists.
TEST_P(HandSolverTest, FindsTheHandWorkedCount) {
    const Puzzle puzzle = parseBoard(GetParam().board);
    ASSERT_TRUE(puzzle.problems().empty());
    Solver solver(puzzle);
    const Solution solution = solver.solve();
    if (GetParam().moves < 0) {
        EXPECT_FALSE(solution.isSolvable);
        EXPECT_TRUE(solution.moves.empty());
        // A count above zero shows that the search ran before giving up.
        EXPECT_GT(solution.states, 0u);
        return;
    }
    ASSERT_TRUE(solution.isSolvable);
    EXPECT_EQ(static_cast<int>(solution.moves.size()), GetParam().moves);
    expectValidSolution(puzzle, solution.moves);
}

// The generated names may hold only letters, digits and underscores and must be unique, which is
// why the table's names are written that way.
INSTANTIATE_TEST_SUITE_P(Table, HandSolverTest, ::testing::ValuesIn(kHandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SolverTest, ClusterDistancesAgreeWithSolve) {
    const Puzzle puzzle = parseBoard(
        "oooDDo"
        "oooooo"
        "AAoBoo"
        "oooBoo"
        "ooCCoo"
        "oooooo");
    Solver solver(puzzle);
    const Cluster cluster = solver.explore(100000);
    // The distances are empty for a truncated cluster, so front() and the indexing below depend on
    // this.
    ASSERT_FALSE(cluster.isTruncated);
    EXPECT_EQ(cluster.distance.front(), 3);
    // Takes every seventh state and solves it from scratch; the count must equal the distance the
    // cluster stores at the same index.
    for (std::size_t i = 0; i < cluster.states.size(); i += 7) {
        Solver from(solver.decode(cluster.states[i]));
        const Solution solution = from.solve();
        ASSERT_TRUE(solution.isSolvable);
        EXPECT_EQ(static_cast<int>(solution.moves.size()), cluster.distance[i]);
    }
    Solver hardest(solver.decode(cluster.states[cluster.farthest]));
    EXPECT_EQ(static_cast<int>(hardest.solve().moves.size()), cluster.maxDistance);
    // The board has no wall cell, so each piece is a car, and each must be able to move somewhere
    // in the component.
    for (bool moves : cluster.pieceMoves) {
        EXPECT_TRUE(moves);
    }
}

TEST(SolverTest, ExploreStopsAtTheCap) {
    const Puzzle puzzle = parseBoard(
        "oooooo"
        "oooooo"
        "AAoBoo"
        "oooBoo"
        "oooooo"
        "oooooo");
    Solver solver(puzzle);
    // The component is larger than the cap: B has five places in its column, and A has at least
    // two for each of them, which already makes ten states.
    const Cluster cluster = solver.explore(5);
    EXPECT_TRUE(cluster.isTruncated);
    EXPECT_EQ(cluster.states.size(), 5u);
    EXPECT_TRUE(cluster.distance.empty());
}

TEST(SolverTest, ApplyAndDecodeMoveTheRightPiece) {
    // The wall under B leaves one way out: B one cell up in the notation.
    const Puzzle puzzle = parseBoard(
        "oooooo"
        "ooooBo"
        "AAooBo"
        "ooooxo"
        "oooooo"
        "oooooo");
    Solver solver(puzzle);
    const Solution solution = solver.solve();
    ASSERT_EQ(solution.moves.size(), 2u);
    // B (our horizontal car in row 1, columns 3-4) goes up in the notation: right for us, by one.
    EXPECT_EQ(puzzle.pieces()[static_cast<std::size_t>(solution.moves[0].piece)].label, "B");
    EXPECT_EQ(solution.moves[0].delta, 1);
    // A goes from columns 0-1 to columns 4-5 in the notation, four to the right. For us that is
    // down, from row 4 to row 0, so the stored delta is -4.
    EXPECT_EQ(Notation::toNotationDelta(solution.moves[1].delta), 4);
    // apply returns the new packed state, so the result has to be carried from move to move.
    std::uint64_t state = solver.startState();
    for (const Move& move : solution.moves) {
        state = solver.apply(state, move);
    }
    EXPECT_TRUE(solver.decode(state).isSolved());
}

TEST(PuzzleTest, ReportsMalformedPuzzles) {
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        const char* expected;
    };
    // Messages number the pieces from 1 in the order they were added. In the off-grid case a
    // three-cell car starts at column 4 and would reach column 6. A vertical car below the player
    // is refused because it cannot leave the player's column, and a wall cell there cannot move at
    // all.
    const Case cases[] = {
        {"no_player", {{1, 0, 0, false, "1"}}, "exactly one player car, found 0"},
        {"two_players", {{0, 3, 2, false, "1"}, {0, 1, 2, false, "2"}}, "exactly one player car, found 2"},
        {"overlap", {{0, 3, 2, false, "1"}, {3, 2, 3, false, "2"}}, "piece 2: overlaps piece 1"},
        {"off_grid", {{0, 3, 2, false, "1"}, {4, 4, 0, false, "2"}}, "piece 2: off the grid"},
        {"below_player", {{0, 3, 3, false, "1"}, {1, 3, 0, false, "2"}}, "piece 2: stands below the player"},
        {"wall_below_player",
         {{0, 3, 3, false, "1"}, {5, 3, 1, true, "2"}},
         "piece 2: stands below the player"},
    };
    for (const Case& c : cases) {
        Puzzle puzzle;
        for (const Piece& p : c.pieces) {
            puzzle.addPiece(p);
        }
        const auto problems = puzzle.problems();
        ASSERT_FALSE(problems.empty()) << c.name;
        // A puzzle may report several problems, so the expected text may be in any of them.
        bool found = false;
        for (const auto& problem : problems) {
            found = found || problem.find(c.expected) != std::string::npos;
        }
        EXPECT_TRUE(found) << c.name << ": " << problems.front();
    }
}

TEST(PuzzleTest, CanonicalIgnoresPieceOrder) {
    Puzzle a;
    a.addPiece({0, 3, 2, false, "1"});
    a.addPiece({3, 0, 5, false, "2"});
    a.addPiece({5, 5, 5, true, "3"});
    Puzzle b;
    b.addPiece({5, 5, 5, false, "9"});
    b.addPiece({3, 0, 5, false, "8"});
    b.addPiece({0, 3, 2, false, "7"});
    EXPECT_EQ(a.canonical(), b.canonical());
    // The text starts with the top row, row 5, and gives the type digit of each cell: the type 3
    // car on columns 0-1 and the wall cell in column 5. Labels and the fourth value differ between
    // a and b and have no influence.
    EXPECT_EQ(a.canonical().substr(0, 6), "33...5");
    b.pieces()[1].column = 1;
    EXPECT_NE(a.canonical(), b.canonical());
}

}  // namespace
}  // namespace stagekit

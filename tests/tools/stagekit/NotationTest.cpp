/*
 * Checks the conversion between the 36-character board text, whose exit is on the right, and the
 * Puzzle orientation, whose exit is at the bottom. A puzzle turned by hand serves as the expected
 * value for parsing and formatting. Solving is then compared with a breadth-first search that
 * works directly on the text, so a wrong rotation cannot cancel itself out. The last test feeds
 * malformed boards and looks for the matching error text.
 */
#include "stagekit/Notation.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <vector>

#include "stagekit/Solver.h"

namespace stagekit {
namespace {

const char* const kBoard =
    "oooDDo"
    "oooooo"
    "AAoBoo"
    "oooBoo"
    "ooCCox"
    "oooooo";

// The same puzzle worked out in our orientation: exit below column 3.
Puzzle ourPuzzle() {
    // The first three values are type, column and row, where the position is the leftmost, lowest
    // cell and rows count from the bottom. Notation row r becomes column 5 - r and notation column
    // c becomes row 5 - c. A in notation row 2, columns 0-1 thus covers column 3, rows 5 and 4,
    // and is stored with row 4.
    Puzzle p;
    p.addPiece({0, 3, 4, false, "A"});  // notation row 2, columns 0-1
    p.addPiece({3, 2, 2, false, "B"});  // notation column 3, rows 2-3
    p.addPiece({1, 1, 2, false, "C"});  // notation row 4, columns 2-3
    p.addPiece({1, 5, 1, false, "D"});  // notation row 0, columns 3-4
    p.addPiece({5, 1, 0, true, "x"});   // notation row 4, column 5
    return p;
}

TEST(NotationTest, ParseTurnsTheBoardAQuarterClockwise) {
    std::string error;
    const auto parsed = Notation::parse(kBoard, error);
    ASSERT_TRUE(parsed.has_value()) << error;
    EXPECT_EQ(parsed->canonical(), ourPuzzle().canonical());
    const Piece& player = parsed->pieces()[static_cast<std::size_t>(parsed->playerIndex())];
    EXPECT_EQ(player.column, 3);
    EXPECT_EQ(player.row, 4);
    EXPECT_EQ(player.label, "A");
}

TEST(NotationTest, FormatTurnsItBack) {
    EXPECT_EQ(Notation::format(ourPuzzle()), kBoard);
    std::string error;
    const auto parsed = Notation::parse(kBoard, error);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(Notation::format(*parsed), kBoard);
}

TEST(NotationTest, DotsAreEmptyCellsToo) {
    std::string dotted = kBoard;
    for (char& ch : dotted) {
        ch = ch == 'o' ? '.' : ch;
    }
    std::string error;
    const auto parsed = Notation::parse(dotted, error);
    ASSERT_TRUE(parsed.has_value()) << error;
    EXPECT_EQ(parsed->canonical(), ourPuzzle().canonical());
}

TEST(NotationTest, BothOrientationsHaveTheSameOptimalCount) {
    std::string error;
    Solver fromNotation(*Notation::parse(kBoard, error));
    Solver fromOurs(ourPuzzle());
    const Solution a = fromNotation.solve();
    const Solution b = fromOurs.solve();
    ASSERT_TRUE(a.isSolvable);
    // One shortest way is C to the left, B down one cell, then A out.
    EXPECT_EQ(a.moves.size(), 3u);
    EXPECT_EQ(a.moves.size(), b.moves.size());
    EXPECT_EQ(a.states, b.states);
}

// A plain solver in the notation's own orientation (exit on the right), with no rotation and no packing.
int referenceMoves(const std::string& board) {
    // Indices are collected in ascending order, so the first two cells of a car tell its direction
    // below: a difference of 1 is horizontal, 6 is vertical.
    std::map<char, std::vector<int>> cells;
    for (int i = 0; i < 36; ++i) {
        if (board[static_cast<std::size_t>(i)] >= 'A' && board[static_cast<std::size_t>(i)] <= 'Z') {
            cells[board[static_cast<std::size_t>(i)]].push_back(i);
        }
    }
    std::deque<std::pair<std::string, int>> queue{{board, 0}};
    std::set<std::string> seen{board};
    while (!queue.empty()) {
        const auto [at, depth] = queue.front();
        queue.pop_front();
        // Index 17 is row 2, column 5 (2 * 6 + 5), the cell at the exit. Positions leave the queue
        // in order of depth, so the first one to match has the fewest moves.
        if (at[17] == 'A') {
            return depth;
        }
        for (const auto& [car, start] : cells) {
            std::vector<int> mine;
            for (int i = 0; i < 36; ++i) {
                if (at[static_cast<std::size_t>(i)] == car) {
                    mine.push_back(i);
                }
            }
            const int step = start[1] - start[0];
            for (int dir : {-1, 1}) {
                std::string next = at;
                std::vector<int> place = mine;
                // Each pass slides the car one more cell, and every stop is queued at depth + 1,
                // so a slide of any length counts as one move. The loop goes on past positions
                // already seen, because a farther stop may still be new.
                while (true) {
                    const int head = dir > 0 ? place.back() + step : place.front() - step;
                    // The test for head >= 0 matters in the top row: a car at cells 0-1 going left
                    // gives head -1, and -1 / 6 is 0 in C++, which would pass as the same row.
                    const bool sameLine =
                        step == 1 ? head / 6 == place.front() / 6 && head >= 0 : head >= 0 && head < 36;
                    if (!sameLine || head < 0 || head >= 36 ||
                        (next[static_cast<std::size_t>(head)] != 'o' &&
                         next[static_cast<std::size_t>(head)] != '.')) {
                        break;
                    }
                    const int tail = dir > 0 ? place.front() : place.back();
                    // A car has at least two cells, so head and tail differ here. Vacated cells
                    // are written as 'o', as in the boards compared below, so a position has one
                    // text in the seen set.
                    next[static_cast<std::size_t>(head)] = car;
                    next[static_cast<std::size_t>(tail)] = 'o';
                    for (int& c : place) {
                        c += dir * step;
                    }
                    if (seen.insert(next).second) {
                        queue.push_back({next, depth + 1});
                    }
                }
            }
        }
    }
    return -1;
}

TEST(NotationTest, RotatedSolveAgreesWithAPlainSolverInTheNotationsOrientation) {
    const char* const boards[] = {
        kBoard,
        "IBBxooIooLDDJAALooJoKEEMFFKooMGGHHHM",
        "LooHHHLooCoKAAoCEKFFFBEKooJBGGDDJIIo",
        "ooooCoooooCoAAooCoooooEoooooEoooooEo",
        "oooooooooooooooAAooooooooooooooooooo",
    };
    for (const char* board : boards) {
        std::string error;
        const auto puzzle = Notation::parse(board, error);
        ASSERT_TRUE(puzzle.has_value()) << error;
        Solver solver(*puzzle);
        const Solution solution = solver.solve();
        const int expected = referenceMoves(board);
        // An unsolvable puzzle is mapped to -1 to match referenceMoves; the fourth board, with
        // column 4 filled by two long cars, is such a case.
        EXPECT_EQ(solution.isSolvable ? static_cast<int>(solution.moves.size()) : -1, expected) << board;
    }
}

TEST(NotationTest, RejectsBadBoards) {
    struct Case {
        const char* board;
        const char* expected;
    };
    const Case cases[] = {
        {"oooo", "36 characters"},
        {"oooooooooooooooooooooooooooooooooooo", "no primary car"},
        {"ooooooooooooAAooooooooooooooooooooo?", "unexpected character"},
        {"ooooooAAooooooooooooooooooooooooooooo", "36 characters"},
        {"ooooooAAoooooooooooooooooooooooooooo", "third row"},
        {"ooooooooooooAAoBooooooooooooooooBooo", "straight line"},
        {"ooooooooooooAAoBBBBooooooooooooooooo", "straight line"},
        {"ooooBooooooBAAoooooooooooooooooooooo", "straight line"},
        {"ooooooooooooAoooooAooooooooooooooooo", "must be horizontal"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case keeps an earlier message from satisfying the search below.
        std::string error;
        EXPECT_FALSE(Notation::parse(c.board, error).has_value()) << c.board;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.board << ": " << error;
    }
}

}  // namespace
}  // namespace stagekit

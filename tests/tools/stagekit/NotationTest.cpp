#include "stagekit/Notation.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(a.moves.size(), 3u);
    EXPECT_EQ(a.moves.size(), b.moves.size());
    EXPECT_EQ(a.states, b.states);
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
        std::string error;
        EXPECT_FALSE(Notation::parse(c.board, error).has_value()) << c.board;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.board << ": " << error;
    }
}

}  // namespace
}  // namespace stagekit

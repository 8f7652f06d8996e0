#include "stagekit/StageDistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "stagekit/Notation.h"

namespace stagekit {
namespace {

Puzzle parseBoard(const std::string& rows) {
    std::string error;
    auto puzzle = Notation::parse(rows, error);
    EXPECT_TRUE(puzzle.has_value()) << error;
    return puzzle.value_or(Puzzle{});
}

// In the notation: B stands across the player's row and must go down before A can leave.
const char* const kTwoMoves =
    "oooooo"
    "ooooBo"
    "AAooBo"
    "oooooo"
    "ooCCCx"
    "oooooo";

TEST(StageDistanceTest, CellsAreSeenAsPlayerCarUpAndDownCarLeftAndRight) {
    // Turned a quarter clockwise: the notation's rows are our columns, so B (up and down there) is a car
    // moving left and right here, and the wall counts as empty.
    const std::string cells = cellClasses(parseBoard(kTwoMoves));
    ASSERT_EQ(cells.size(), 36u);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), 'P'), 2);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), 'H'), 2);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), 'V'), 3);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), '.'), 29);
}

TEST(StageDistanceTest, DistanceCountsDifferingCellsOnly) {
    const std::string a = cellClasses(parseBoard(kTwoMoves));
    std::string walled = kTwoMoves;
    walled[0] = 'x';
    EXPECT_EQ(cellDistance(a, cellClasses(parseBoard(walled))), 0) << "walls are ignored";
    std::string moved = kTwoMoves;
    moved.replace(24, 6, "oCCCox");  // the three-cell car one cell to the left
    EXPECT_EQ(cellDistance(a, cellClasses(parseBoard(moved))), 2);
    EXPECT_EQ(cellDistance("PP..", "PPVV"), 2);
    EXPECT_EQ(cellDistance("PP", "PP.."), 2) << "missing cells count";
}

TEST(StageDistanceTest, TheShapeFollowsTheOptimalSolution) {
    const StageShape shape = stageShape(parseBoard(kTwoMoves));
    EXPECT_EQ(shape.start, cellClasses(parseBoard(kTwoMoves)));
    ASSERT_EQ(shape.path.size(), 2u);
    EXPECT_NE(shape.path.front(), shape.start);
}

TEST(StageDistanceTest, SetReportsNearPairsTailsAndNearestDistances) {
    const Puzzle start = parseBoard(kTwoMoves);
    const StageShape whole = stageShape(start);
    // The position after the first move, as a stage of its own: the tail of the first.
    StageShape tail;
    tail.start = whole.path.front();
    tail.path = {whole.path.back()};
    StageShape far;
    far.start = std::string(36, 'V');
    const SetReport report = compareSet({whole, tail, far}, 6);
    ASSERT_EQ(report.tails.size(), 1u);
    EXPECT_EQ(report.tails[0].first, 0u);
    EXPECT_EQ(report.tails[0].second, 1u);
    EXPECT_EQ(report.tails[0].tailMove, 1);
    ASSERT_EQ(report.nearPairs.size(), 1u);
    EXPECT_EQ(report.nearPairs[0].second, 1u);
    EXPECT_LT(report.nearPairs[0].distance, 6);
    EXPECT_EQ(report.nearest[2], nearestDistance(far.start, {whole.start, tail.start}));
    EXPECT_EQ(tailMove(whole, tail), 1);
    EXPECT_EQ(tailMove(tail, whole), 0);
    EXPECT_EQ(compareSet({whole}, 6).nearest, std::vector<int>{-1});
    EXPECT_EQ(nearestDistance(whole.start, {}), -1);
}

}  // namespace
}  // namespace stagekit

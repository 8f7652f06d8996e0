/*
 * Exercises how a stage set is built: pool lines are read into puzzles, a ramp of stages is chosen
 * from a pool, and a stage too close to another is swapped for a fresh one. Boards travel as
 * 36-letter strings, and puzzleFor turns an entry's string back into pieces. The choose and refill
 * tests generate their pool with the same options, and refill's result is measured again with
 * stageShape and compareSet.
 */
#include "stagekit/StageSet.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "stagekit/Generator.h"
#include "stagekit/StageDistance.h"

namespace stagekit {
namespace {

std::vector<FoundPuzzle> smallPool() {
    GeneratorOptions options;
    options.seed = 5;
    options.iterations = 250;
    options.minPieces = 6;
    options.maxPieces = 10;
    options.maxStates = 3000;
    Generator generator(options);
    return generator.run(nullptr);
}

TEST(StageSetTest, ReadPoolKeepsGoodLinesOnly) {
    // The three dropped lines fail in different ways: no number, a board of 8 letters instead of
    // 36, and a board without the player's AA.
    std::istringstream in(
        "7 oooDDooooooxAAoBoooooBooooCCoooooooo 4\n"
        "garbage\n"
        "5 tooshort 3\n"
        "3 oooooooooooooooooooooooooooooooooooo 0\n"
        "2 ooooooooooooAAoBoooooBoooooooooooooo 1\n");
    const auto pool = StageSet::readPool(in);
    ASSERT_EQ(pool.size(), 2u);
    // The 7 comes from the line as written, not from a solver: the same board is a 3-move stage in
    // the refill test below.
    EXPECT_EQ(pool[0].moves, 7);
    // The player is not counted: this board holds AA and B.
    EXPECT_EQ(pool[1].pieces, 1);
    EXPECT_FALSE(pool[1].canonical.empty());
}

TEST(StageSetTest, ChoosesARampOfDistinctPuzzles) {
    const auto pool = smallPool();
    ASSERT_GE(pool.size(), 30u);
    int lowest = pool.front().moves;
    int highest = lowest;
    for (const auto& p : pool) {
        lowest = std::min(lowest, p.moves);
        highest = std::max(highest, p.moves);
    }
    const auto entries = StageSet::choose(pool, 20);
    ASSERT_EQ(entries.size(), 20u);
    std::set<std::string> boards;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].stage, static_cast<int>(i) + 1);
        EXPECT_TRUE(boards.insert(entries[i].board).second) << entries[i].board;
        if (i > 0) {
            EXPECT_LE(entries[i - 1].moves, entries[i].moves);
        }
    }
    EXPECT_EQ(entries.front().moves, lowest);
    EXPECT_EQ(entries.back().moves, highest);
    EXPECT_TRUE(StageSet::choose(pool, 0).empty());
    EXPECT_EQ(StageSet::choose({pool.front()}, 5).size(), 1u) << "never more stages than distinct puzzles";
}

TEST(StageSetTest, RefillKeepsDistinctStagesAndReplacesTheRestWithHarderOnes) {
    // Stage 2 is stage 1 one slide on (its tail, 4 cells from it); stage 3 stands apart.
    const std::vector<StageEntry> base = {{1, 3, "oooDDooooooxAAoBoooooBooooCCoooooooo"},
                                          {2, 2, "oooDDooooooxAAoBoooooBooooooCCoooooo"},
                                          {3, 3, "ooooooooooooAAoBCoDDDBCoooooCooooooo"}};
    const RefillResult result = StageSet::refill(base, smallPool(), kDistinctCells);
    const auto& entries = result.entries;
    // Stages 1 and 2 are the close pair, and the later one gives way.
    EXPECT_EQ(result.replaced, std::vector<int>{2});
    EXPECT_TRUE(result.shortfalls.empty());
    ASSERT_EQ(entries.size(), 3u);
    std::vector<StageShape> shapes;
    std::multiset<int> moves;
    std::set<std::string> boards;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].stage, static_cast<int>(i) + 1);
        shapes.push_back(stageShape(StageSet::puzzleFor(entries[i])));
        // The solution path has one step per move, so a wrong move count in an entry shows here.
        EXPECT_EQ(static_cast<int>(shapes.back().path.size()), entries[i].moves) << entries[i].board;
        moves.insert(entries[i].moves);
        boards.insert(entries[i].board);
    }
    const SetReport report = compareSet(shapes);
    EXPECT_TRUE(report.nearPairs.empty());
    EXPECT_TRUE(report.tails.empty());
    // Both kept stages need 3 moves, so a minimum below 2 could come from the replacement alone.
    EXPECT_GE(*moves.begin(), 2) << "the replacement is at least as hard as the stage it replaces";
    EXPECT_EQ(boards.count(base[0].board) + boards.count(base[2].board), 2u) << "the distinct stages stay";

    EXPECT_EQ(StageSet::refill(base, {}, kDistinctCells).entries.size(), 2u)
        << "without a pool the near stage is left out";
    // Only a puzzle of 1 move: the stand-in is easier, and said to be.
    std::istringstream easy("1 ooooooooooooAAoooooooooooooooooooooo 0\n");
    const RefillResult short_ = StageSet::refill(base, StageSet::readPool(easy), kDistinctCells);
    ASSERT_EQ(short_.entries.size(), 3u);
    EXPECT_EQ(short_.shortfalls, (std::vector<std::pair<int, int>>{{2, 1}}));
}

TEST(StageSetTest, FixedPiecesAlternateBetweenEnemiesAndBlocks) {
    StageEntry entry{4, 0, "xoooooooooxoAAooooooooooooooooooooox"};
    const Puzzle puzzle = StageSet::puzzleFor(entry);
    std::vector<bool> blocks;
    for (const Piece& p : puzzle.pieces()) {
        if (p.type == 5) {
            blocks.push_back(p.isBlock);
        }
    }
    // Stage 4 starts its fixed pieces with a block and stage 5, below, with an enemy, so the stage
    // number decides the kind of the first one.
    EXPECT_EQ(blocks, (std::vector<bool>{true, false, true}));
    entry.stage = 5;
    EXPECT_FALSE(StageSet::puzzleFor(entry).pieces()[1].isBlock);
}

TEST(StageSetTest, SummaryListsEveryStageAndTheDistribution) {
    const std::vector<StageEntry> entries = {{1, 3, "oooDDooooooxAAoBoooooBooooCCoooooooo"},
                                             {2, 3, "oooDDooooooxAAoBoooooBooooCCoooooooo"}};
    const std::string text = StageSet::summary(entries);
    // This row reads 3 moves, 2 stages. The stage rows cannot match it by accident, since there
    // the 3 is followed by 2/0/1/0/1.
    EXPECT_NE(text.find("| 3 | 2 |"), std::string::npos);
    // The five counts cover the four pieces besides the player: C and D lie the same way (2), B
    // lies across them (1), and x is fixed (1).
    EXPECT_NE(text.find("| 2 | 3 | 2/0/1/0/1 | 0 | `oooDDooooooxAAoBoooooBooooCCoooooooo` |"),
              std::string::npos)
        << "the two are the same: 0 cells to the nearest";
    EXPECT_NE(text.find("Pairs fewer than 6 cells apart: 1;"), std::string::npos) << text;
}

}  // namespace
}  // namespace stagekit

/*
 * Runs the stage generator with small seeded options and compares what it reports with a fresh
 * computation. A found board goes through Notation::parse, then Solver recounts its moves and
 * explores its component. The other tests cover repeatable runs, the distance kept from a list of
 * boards to avoid, and the score given to a single puzzle.
 */
#include "stagekit/Generator.h"

#include <gtest/gtest.h>

#include <set>

#include "stagekit/Notation.h"
#include "stagekit/Solver.h"
#include "stagekit/StageDistance.h"

namespace stagekit {
namespace {

// The seed is the one value that differs between calls, so runs with equal seeds get equal input.
GeneratorOptions options(std::uint64_t seed) {
    GeneratorOptions o;
    o.seed = seed;
    o.iterations = 120;
    o.minPieces = 6;
    o.maxPieces = 10;
    o.maxStates = 3000;
    return o;
}

TEST(GeneratorTest, SameSeedSameResult) {
    const auto a = Generator(options(3)).run(nullptr);
    const auto b = Generator(options(3)).run(nullptr);
    const auto c = Generator(options(4)).run(nullptr);
    // Two empty results would pass the loop below without comparing a single board.
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].board, b[i].board);
    }
    EXPECT_NE(a.front().board, c.front().board);
}

TEST(GeneratorTest, FindsDistinctNonTrivialPuzzlesWithTheirOptimalCount) {
    const auto found = Generator(options(8)).run(nullptr);
    ASSERT_FALSE(found.empty());
    std::set<std::string> seen;
    for (const FoundPuzzle& p : found) {
        // The second member is false when the canonical form is already in the set, so a repeated
        // puzzle fails here.
        EXPECT_TRUE(seen.insert(p.canonical).second);
        EXPECT_GE(p.moves, 2);
        std::string error;
        const auto puzzle = Notation::parse(p.board, error);
        ASSERT_TRUE(puzzle.has_value()) << error;
        EXPECT_EQ(puzzle->canonical(), p.canonical);
        // The player car is in pieces() but not in the reported count, hence the minus one.
        EXPECT_EQ(static_cast<int>(puzzle->pieces().size()) - 1, p.pieces);
        Solver solver(*puzzle);
        EXPECT_EQ(static_cast<int>(solver.solve().moves.size()), p.moves) << p.board;
        // Every car of the set moves somewhere in its component.
        const Cluster cluster = solver.explore(1000000);
        for (std::size_t i = 0; i < puzzle->pieces().size(); ++i) {
            EXPECT_EQ(cluster.pieceMoves[i], isMovableType(puzzle->pieces()[i].type)) << p.board;
        }
        // It is the hardest position of its component.
        EXPECT_EQ(cluster.maxDistance, p.moves);
    }
}

TEST(GeneratorTest, ClimbsFromABoardAndKeepsAwayFromTheStagesToAvoid) {
    const auto plain = Generator(options(8)).run(nullptr);
    ASSERT_GE(plain.size(), 4u);
    GeneratorOptions o = options(8);
    // The start board also lands on the avoid list filled below, so a result must differ from it
    // by at least kDistinctCells cells.
    o.from = plain.back().board;
    for (const FoundPuzzle& p : plain) {
        std::string error;
        o.avoid.push_back(cellClasses(Notation::parse(p.board, error).value_or(Puzzle{})));
    }
    const auto found = Generator(o).run(nullptr);
    ASSERT_FALSE(found.empty());
    for (const FoundPuzzle& p : found) {
        std::string error;
        const auto puzzle = Notation::parse(p.board, error);
        ASSERT_TRUE(puzzle.has_value()) << error;
        EXPECT_GE(nearestDistance(cellClasses(*puzzle), o.avoid), kDistinctCells) << p.board;
    }
}

TEST(GeneratorTest, ScoreRejectsTrivialSets) {
    const Generator generator(options(1));
    std::string error;
    // Solvable, but B can never move: it is held between the edge and a wall cell.
    const auto frozen = Notation::parse(
        "oooooo"
        "oooooo"
        "AAoooo"
        "xooooo"
        "Booooo"
        "Booooo",
        error);
    ASSERT_TRUE(frozen.has_value()) << error;
    EXPECT_TRUE(Solver(*frozen).solve().isSolvable);
    // Being solvable is not enough: A's row is clear and one slide solves the board, yet the score
    // is -1.
    EXPECT_EQ(generator.score(*frozen, nullptr), -1);
    const auto open = Notation::parse(
        "oooooo"
        "ooooBo"
        "AAooBo"
        "oooooo"
        "oooooo"
        "oooooo",
        error);
    Puzzle hardest;
    // With B standing in A's row two moves are needed, B aside and then A out, so the hardest
    // position cannot score lower.
    EXPECT_GE(generator.score(*open, &hardest), 2);
    EXPECT_FALSE(hardest.isSolved());
}

}  // namespace
}  // namespace stagekit

/*
 * Checks the 200 committed stages and their hints as one set: every stage is solvable, the ramp
 * rises, no two stages are too alike, and each hint shows the solved board. The files are read and
 * solved once for the whole suite, into two shared vectors where stage n is at index n - 1. The
 * tests only read those vectors, so their order does not matter. Move counts and nearest distances
 * are also compared with the tables in STAGES.md, which must be written anew when a stage changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "stagekit/StageCheck.h"
#include "stagekit/StageDistance.h"
#include "stagekit/StageSet.h"
#include "stagekit/StageWriter.h"

namespace stagekit {
namespace {

constexpr int kStages = 200;

std::string stageDir() {
    return std::string(ZENTROVA_ASSET_DIR) + "/stages/";
}

// Stage number -> moves, from the table of STAGES.md.
std::map<int, int> listedMoves() {
    // A missing file gives an empty map, which the caller's check on the size then reports.
    std::ifstream in(stageDir() + "STAGES.md");
    std::map<int, int> moves;
    std::string line;
    bool inStages = false;
    while (std::getline(in, line)) {
        // Stays true once the heading is found. Rows of this shape above it are skipped, and below
        // it the header row drops out because its cells are not numbers.
        inStages = inStages || line == "## Stages";
        int stage = 0;
        int count = 0;
        if (inStages && std::sscanf(line.c_str(), "| %d | %d |", &stage, &count) == 2) {
            moves[stage] = count;
        }
    }
    return moves;
}

class CommittedStagesTest : public ::testing::Test {
protected:
    // GoogleTest calls this once before the suite's first test. Solving every stage again for each
    // test would repeat the costly part.
    static void SetUpTestSuite() {
        for (int stage = 1; stage <= kStages; ++stage) {
            std::string error;
            auto map = TmxFile::read(stageDir() + StageWriter::stageFileName(stage), error);
            auto hint = TmxFile::read(stageDir() + StageWriter::hintFileName(stage), error);
            // A stage that cannot be read still takes its place in the vector, as a report with
            // one problem on object 0, no puzzle and -1 moves. The indexes stay in step, and the
            // tests below fail on it.
            s_stages.push_back(map ? StageCheck::check(*map) : StageReport{{{0, error}}, std::nullopt, -1});
            s_hints.push_back(hint);
        }
    }
    static std::vector<StageReport> s_stages;
    static std::vector<std::optional<TmxMap>> s_hints;
};

std::vector<StageReport> CommittedStagesTest::s_stages;
std::vector<std::optional<TmxMap>> CommittedStagesTest::s_hints;

TEST_F(CommittedStagesTest, EveryStagePassesTheCheckWithItsListedCount) {
    const auto listed = listedMoves();
    // The size is checked first, so a short or missing table gives one clear failure before at is
    // used for each stage.
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(kStages));
    for (int stage = 1; stage <= kStages; ++stage) {
        const StageReport& report = s_stages[static_cast<std::size_t>(stage - 1)];
        for (const StageProblem& p : report.problems) {
            ADD_FAILURE() << StageWriter::stageFileName(stage) << ": object " << p.objectId << ": "
                          << p.reason;
        }
        EXPECT_EQ(report.moves, listed.at(stage)) << StageWriter::stageFileName(stage);
    }
}

TEST_F(CommittedStagesTest, RampRisesFromAFewMovesToFortyAndMore) {
    int previous = 0;
    for (const StageReport& report : s_stages) {
        // Equal counts may follow each other; only a drop fails.
        EXPECT_GE(report.moves, previous);
        previous = report.moves;
    }
    EXPECT_LE(s_stages.front().moves, 4);
    EXPECT_GE(s_stages.front().moves, 2);
    EXPECT_GE(s_stages.back().moves, 40);
}

TEST_F(CommittedStagesTest, StagesAreUniqueAndMixEveryPieceType) {
    std::set<std::string> seen;
    std::set<int> types;
    bool typeFiveEnemy = false;
    bool visibleBlock = false;
    for (const StageReport& report : s_stages) {
        ASSERT_TRUE(report.puzzle.has_value());
        // insert tells whether the text was new, so the second of two equal boards is the one
        // reported.
        EXPECT_TRUE(seen.insert(report.puzzle->canonical()).second) << report.puzzle->canonical();
        for (const Piece& p : report.puzzle->pieces()) {
            types.insert(p.type);
            // Type 5 is shared by enemies and blocks, so finding the type alone does not show that
            // both kinds are in the set.
            typeFiveEnemy = typeFiveEnemy || (p.type == 5 && !p.isBlock);
            visibleBlock = visibleBlock || p.isBlock;
        }
    }
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(typeFiveEnemy);
    EXPECT_TRUE(visibleBlock);
}

// Stage number -> the "Nearest" column of STAGES.md.
std::map<int, int> listedNearest() {
    std::ifstream in(stageDir() + "STAGES.md");
    std::map<int, int> nearest;
    std::string line;
    while (std::getline(in, line)) {
        int stage = 0;
        int moves = 0;
        int types[5] = {};
        int cells = 0;
        // A row counts only when all eight numbers are read: stage, moves, five joined by slashes,
        // and the distance. Shorter rows of other tables are skipped without looking for a
        // heading.
        if (std::sscanf(line.c_str(), "| %d | %d | %d/%d/%d/%d/%d | %d |", &stage, &moves, &types[0],
                        &types[1], &types[2], &types[3], &types[4], &cells) == 8) {
            nearest[stage] = cells;
        }
    }
    return nearest;
}

TEST_F(CommittedStagesTest, StagesAreFarApartAndNoneIsTheTailOfAnother) {
    std::vector<StageShape> shapes;
    for (const StageReport& report : s_stages) {
        ASSERT_TRUE(report.puzzle.has_value());
        shapes.push_back(stageShape(*report.puzzle));
    }
    // All shapes are compared in one call. The pairs it returns hold indexes from 0, so the
    // messages add 1 to name the stage.
    const SetReport set = compareSet(shapes);
    for (const StagePair& pair : set.nearPairs) {
        ADD_FAILURE() << "stages " << pair.first + 1 << " and " << pair.second + 1 << ": " << pair.distance
                      << " cells apart";
    }
    for (const StagePair& pair : set.tails) {
        ADD_FAILURE() << "stage " << pair.second + 1 << " is the tail of stage " << pair.first + 1;
    }
    const auto listed = listedNearest();
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(kStages));
    for (int stage = 1; stage <= kStages; ++stage) {
        EXPECT_EQ(listed.at(stage), set.nearest[static_cast<std::size_t>(stage - 1)]) << "stage " << stage;
    }
}

TEST_F(CommittedStagesTest, TheHardEndOfTheRampStaysHard) {
    const auto fortyAndMore = std::count_if(s_stages.begin(), s_stages.end(),
                                            [](const StageReport& report) { return report.moves >= 40; });
    // Since the counts do not fall along the ramp, 59 such stages must be the last ones: 142 to
    // 200 all need 40 moves or more.
    EXPECT_GE(fortyAndMore, 59);
    EXPECT_GE(s_stages.back().moves, 55);
}

TEST_F(CommittedStagesTest, EveryHintHoldsTheSolvedPositionOfItsStage) {
    for (int stage = 1; stage <= kStages; ++stage) {
        const auto& hint = s_hints[static_cast<std::size_t>(stage - 1)];
        const StageReport& report = s_stages[static_cast<std::size_t>(stage - 1)];
        ASSERT_TRUE(hint.has_value()) << StageWriter::hintFileName(stage);
        ASSERT_TRUE(report.puzzle.has_value());
        ASSERT_EQ(hint->groups.size(), 1u);
        EXPECT_EQ(hint->groups[0].name, "enemy");
        std::vector<StageProblem> problems;
        // Reading can return a puzzle and still note problems, so both are checked.
        const auto solved = StageCheck::readPieces(*hint, problems);
        ASSERT_TRUE(solved.has_value());
        EXPECT_TRUE(problems.empty()) << StageWriter::hintFileName(stage);
        EXPECT_TRUE(solved->isSolved()) << StageWriter::hintFileName(stage);
        // Being solved is not enough: the hint must match the position worked out from its own
        // stage, so a hint that belongs to another stage fails here.
        EXPECT_EQ(solved->canonical(), StageWriter::solvedPosition(*report.puzzle).canonical())
            << StageWriter::hintFileName(stage);
    }
}

}  // namespace
}  // namespace stagekit

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "stagekit/StageCheck.h"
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
    std::ifstream in(stageDir() + "STAGES.md");
    std::map<int, int> moves;
    std::string line;
    bool inStages = false;
    while (std::getline(in, line)) {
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
    static void SetUpTestSuite() {
        for (int stage = 1; stage <= kStages; ++stage) {
            std::string error;
            auto map = TmxFile::read(stageDir() + StageWriter::stageFileName(stage), error);
            auto hint = TmxFile::read(stageDir() + StageWriter::hintFileName(stage), error);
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
        EXPECT_TRUE(seen.insert(report.puzzle->canonical()).second) << report.puzzle->canonical();
        for (const Piece& p : report.puzzle->pieces()) {
            types.insert(p.type);
            typeFiveEnemy = typeFiveEnemy || (p.type == 5 && !p.isBlock);
            visibleBlock = visibleBlock || p.isBlock;
        }
    }
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(typeFiveEnemy);
    EXPECT_TRUE(visibleBlock);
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
        const auto solved = StageCheck::readPieces(*hint, problems);
        ASSERT_TRUE(solved.has_value());
        EXPECT_TRUE(problems.empty()) << StageWriter::hintFileName(stage);
        EXPECT_TRUE(solved->isSolved()) << StageWriter::hintFileName(stage);
        EXPECT_EQ(solved->canonical(), StageWriter::solvedPosition(*report.puzzle).canonical())
            << StageWriter::hintFileName(stage);
    }
}

}  // namespace
}  // namespace stagekit

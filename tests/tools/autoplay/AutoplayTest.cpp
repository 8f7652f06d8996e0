/*
 * Plans the drags that solve a stage, then plays them on the real board in a headless harness and
 * checks the result. planStage reads a stage file into drags, the Autoplayer turns them into
 * touches frame by frame, and HarnessTouchHost passes those to the harness that steps the scene.
 * The plan tests need no board; the stage tests build a new board environment for each play.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BoardTestSupport.h"
#include "Game/Layers/GameLayer.h"
#include "Scenes/GameScene.h"
#include "autoplay/Autoplayer.h"
#include "autoplay/StagePlan.h"
#include "engine/app/Director.h"
#include "stagekit/Puzzle.h"
#include "stagekit/Solver.h"
#include "stagekit/StageWriter.h"

namespace {

constexpr int kStageCount = 200;

std::string stagesDir() {
    return std::string(ZENTROVA_ASSET_DIR) + "/stages";
}

// Touches go in through the harness, as a host's would.
class HarnessTouchHost : public autoplay::TouchHost {
public:
    // Holds a reference, so the harness must outlive the host.
    explicit HarnessTouchHost(engine::HeadlessHarness& harness) : m_harness(harness) {}
    void touchBegan(int id, engine::Vec2 point) override { m_harness.touchBegan(id, point); }
    void touchMoved(int id, engine::Vec2 point) override { m_harness.touchMoved(id, point); }
    void touchEnded(int id, engine::Vec2 point) override { m_harness.touchEnded(id, point); }

private:
    engine::HeadlessHarness& m_harness;
};

// The committed stages with the art kit's sprite sheet, or the board fixtures' one while there is none.
std::vector<std::string> stageSearchPaths() {
    return {"stages", "images", boardtest::boardFixtureDir() + "/images"};
}

TEST(AutoplayPlanTest, DragsFollowTheSolutionAlongEachCarsAxis) {
    stagekit::Puzzle puzzle;
    puzzle.addPiece(stagekit::Piece{0, 3, 3, false, "player"});
    puzzle.addPiece(stagekit::Piece{3, 2, 1, false, "car"});
    stagekit::Solution solution;
    solution.isSolvable = true;
    solution.moves = {{1, 2}, {0, -3}};
    const std::vector<autoplay::Drag> drags = autoplay::planDrags(puzzle, solution);
    // One drag for each move, in the solution's order; the count is asserted because both are
    // indexed below.
    ASSERT_EQ(drags.size(), 2u);
    // Columns 2 and 3 of row 1: centre x 160; two cells right is 240. Map y of row 1's centre: -130 + 18.
    EXPECT_FLOAT_EQ(drags[0].from.x, 160.0f);
    EXPECT_FLOAT_EQ(drags[0].to.x, 240.0f);
    EXPECT_FLOAT_EQ(drags[0].from.y, drags[0].to.y);
    EXPECT_FALSE(drags[0].isFinal);
    // The player stands on rows 3 and 4. Row 3 starts at -172 + 3 * 40 = -52 and the centre is 40
    // higher, at -12. Three cells down is 120 points, which gives -132.
    EXPECT_FLOAT_EQ(drags[1].from.y, -172.0f + 120.0f + 40.0f);
    EXPECT_FLOAT_EQ(drags[1].to.y, -172.0f + 40.0f);
    EXPECT_FLOAT_EQ(drags[1].from.x, drags[1].to.x);
    EXPECT_TRUE(drags[1].isFinal);
}

TEST(AutoplayPlanTest, UnreadableStagesGiveAnError) {
    const autoplay::StagePlan plan = autoplay::planStage(stagesDir() + "/stage_999.tmx");
    EXPECT_FALSE(plan.error.empty());
    EXPECT_TRUE(plan.drags.empty());
}

TEST(AutoplayPlanTest, EveryStageIsCommitted) {
    for (int stage = 1; stage <= kStageCount; ++stage) {
        EXPECT_TRUE(std::filesystem::exists(stagesDir() + "/" + GameLayer::stageFileName(stage))) << stage;
    }
}

// The kit writes stage files under the names the board reads them by.
TEST(AutoplayPlanTest, TheKitNamesStageFilesAsTheBoardDoes) {
    // The numbers sit on both sides of each change in digit count, and 1000 is wider than the
    // three digits that smaller numbers are padded to.
    for (const int stage : {1, 9, 10, 99, 100, 200, 1000}) {
        EXPECT_EQ(stagekit::StageWriter::stageFileName(stage), GameLayer::stageFileName(stage)) << stage;
    }
}

// Plays `stage` with the finger moving `pointsPerFrame` and checks the clear and the move counter.
void playStage(int stage, float pointsPerFrame) {
    // A failed ASSERT leaves only this helper, so a caller that loops over stages goes on to the
    // next one.
    const autoplay::StagePlan plan = autoplay::planStage(stagesDir() + "/" + GameLayer::stageFileName(stage));
    ASSERT_TRUE(plan.error.empty()) << plan.error;

    boardtest::BoardEnvironment env(ZENTROVA_ASSET_DIR, stageSearchPaths());
    engine::Director::getInstance()->setRenderer(nullptr);
    GameScene* scene = env.openStage(stage);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getGameLayer(), nullptr);

    HarnessTouchHost host(env.harness());
    autoplay::Autoplayer::Options options;
    options.pointsPerFrame = pointsPerFrame;
    autoplay::Autoplayer player(plan.drags, host, options);
    // The player sends its touches before the harness steps, so each step runs with that frame's
    // input. The frame limit ends a play that gets stuck; the state is then not Cleared and the
    // assertion below reports it.
    for (int frame = 0; frame < 60000 && !player.isFinished(); ++frame) {
        player.update();
        env.harness().step();
    }
    ASSERT_EQ(player.getState(), autoplay::Autoplayer::State::Cleared)
        << "stage " << stage << ": " << player.getError();
    EXPECT_EQ(player.getDragIndex(), plan.drags.size());
    // The slide that clears the stage is not in the score: a stage solved in 3 moves shows 2.
    EXPECT_EQ(scene->getScore(), plan.optimalMoves - 1) << "stage " << stage;
    // The game-over flags are read only after the harness has been moved on past the clear.
    env.harness().advance(1.5);
    EXPECT_TRUE(scene->getIsGameOver());
    EXPECT_TRUE(scene->getIsSuccess());
}

class AutoplayStageTest : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayStageTest, ClearsWithTheOptimalCountLessOne) {
    playStage(GetParam(), autoplay::Autoplayer::Options{}.pointsPerFrame);
}

TEST(AutoplaySpeedTest, SlowAndFastFingersGiveTheSameCount) {
    for (const float speed : {2.0f, 12.0f}) {
        // The first, a middle and the last stage stand for the rest, since each is played once for
        // each speed.
        for (const int stage : {1, 100, kStageCount}) {
            SCOPED_TRACE("stage " + std::to_string(stage) + " at " + std::to_string(speed) +
                         " points per frame");
            playStage(stage, speed);
        }
    }
}

// Range leaves out its end, hence the + 1. Each stage becomes a test of its own, so one failure
// names its stage and the others still run.
INSTANTIATE_TEST_SUITE_P(CommittedStages, AutoplayStageTest, ::testing::Range(1, kStageCount + 1));

}  // namespace

/*
 * Checks how the board turns frame time into fixed physics steps, and what becomes of the board
 * once the player car reaches the goal. The stepping tests either feed update() chosen frame
 * lengths or let the harness run frames, then compare the step count and the leftover time. The
 * clear tests share a fixture that opens stage 2 and drags the player car down from its starting
 * centre; they differ in when the finger lifts and in what is tried afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include <box2d/box2d.h>

#include "BoardTestSupport.h"
#include "Game/Box2D/ContactListener.h"
#include "Game/Box2D/EnemyBodySprite.h"
#include "Game/Box2D/PlayerBodySprite.h"
#include "Game/Layers/GameLayer.h"
#include "Scenes/GameScene.h"
#include "engine/base/Log.h"

namespace {

using boardtest::BoardEnvironment;
using boardtest::cellRect;
using boardtest::centreOf;
using engine::Vec2;

// Whole steps of 1/60 s are taken out of the accumulated time and the remainder waits for the next
// frame. Six frames of 0.02 s make 0.12 s, or 7.2 steps: the first five frames run one step each,
// the sixth runs two, and 0.2 of a step (0.0033333 s) is left. The last case hits the cap, where
// the backlog is discarded, not carried over.
TEST(GameLayerStepTest, FixedStepDriverConsumesFramesInWholeSteps) {
    const struct {
        const char* what;
        std::vector<float> frames;
        std::vector<int> steps;  // per frame
        float accumulator;       // after the last frame
    } cases[] = {
        {"0.04 s", {0.04f}, {2}, 0.0066667f},
        {"0.01 s twice", {0.01f, 0.01f}, {0, 1}, 0.0033333f},
        {"0.02 s frames", {0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f}, {1, 1, 1, 1, 1, 2}, 0.0033333f},
        {"0.2 s: 5 of 12 steps, the rest dropped", {0.2f}, {5}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoardEnvironment env;
        ASSERT_NE(env.openStage(2), nullptr);
        GameLayer* board = env.board();
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const long before = board->getStepCount();
            board->update(c.frames[i]);
            EXPECT_EQ(board->getStepCount() - before, c.steps[i]) << "frame " << i;
            // The remainder must stay under one step after every frame; the 1.2e-7 only allows for
            // float rounding.
            EXPECT_LT(board->getFixedTimestepAccumulator(), kGameLayerFPS + 1.2e-7f);
        }
        EXPECT_NEAR(board->getFixedTimestepAccumulator(), c.accumulator, 1e-6f);
    }
}

TEST(GameLayerStepTest, NothingAccumulatesWhileTheUpdateIsOff) {
    BoardEnvironment env;
    ASSERT_NE(env.openStage(2, false), nullptr);
    GameLayer* board = env.board();
    EXPECT_FALSE(board->getIsUpdating());
    // Half a second is offered while the update is off. Had it been saved up, the ten frames after
    // switching on would run more than ten steps.
    board->update(0.5f);
    env.harness().step(10);
    EXPECT_EQ(board->getStepCount(), 0);
    EXPECT_EQ(board->getFixedTimestepAccumulator(), 0.0f);
    board->switchScheduleUpdate(true);
    env.harness().step(10);
    EXPECT_EQ(board->getStepCount(), 10) << "one step per frame at 60 frames per second";
    board->switchScheduleUpdate(false);
    env.harness().step(10);
    EXPECT_EQ(board->getStepCount(), 10);
}

TEST(GameLayerStepTest, CarsAtRestRecordNoContacts) {
    BoardEnvironment env;
    ASSERT_NE(env.openStage(1), nullptr);
    env.harness().step(20);
    EXPECT_TRUE(env.board()->getContactListener()->getContacts().empty()) << "static bodies do not collide";
}

// Stage 2: the player car in column 3, rows 3 and 4, with its column open down to the exit.
class GameLayerClearTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(m_env.openStage(2), nullptr);
        m_board = m_env.board();
        m_start = centreOf(*m_board->getPlayer());
    }

    // Drags the player car down in steps of `step` points until the stage clears or `distance` is covered.
    int dragDown(float distance, float step) {
        m_env.harness().touchBegan(0, m_start);
        m_env.harness().step();
        int frames = 0;
        // The finger advances by one step per frame, so a distance that is not a multiple of
        // `step` ends short of it by less than one step. The finger is left down; lifting it is up
        // to the caller.
        for (float moved = step; moved <= distance && !m_board->getIsCleared(); moved += step) {
            m_env.harness().touchMoved(0, m_start - Vec2{0.0f, moved});
            m_env.harness().step();
            ++frames;
        }
        return frames;
    }

    BoardEnvironment m_env;
    GameLayer* m_board = nullptr;
    Vec2 m_start;
};

TEST_F(GameLayerClearTest, ClearEndsTheGameOnceAfterTheBanner) {
    engine::LogCapture log;
    dragDown(200.0f, 4.0f);
    ASSERT_TRUE(m_board->getIsCleared());
    const double clearedAt = m_env.harness().getElapsedSeconds();
    // The finger lifts only after the clear has removed the car's body and joint, so this lift
    // must neither need them nor count a move.
    m_env.harness().touchEnded(0, m_start - Vec2{0.0f, 200.0f});
    EXPECT_EQ(m_env.effectCount("SE_Clear.mp3"), 1);
    EXPECT_EQ(m_board->getWorld()->GetBodyCount(), 1) << "only the ground body is left";
    EXPECT_EQ(m_board->getPlayer()->getBody(), nullptr);
    EXPECT_EQ(m_board->getMouseJoint(), nullptr);
    ASSERT_NE(m_board->getChildByTag(GameLayer::kTagBanner), nullptr);
    EXPECT_EQ(m_board->getChildByTag(GameLayer::kTagBanner)->getLocalZOrder(), 1000);

    // Stops about two frames before 1.25 s after the clear; the four frames that follow cross that
    // moment, which pins the delay from both sides.
    while (m_env.harness().getElapsedSeconds() < clearedAt + 1.25 - 2.0 / 60.0) {
        m_env.harness().step();
    }
    EXPECT_EQ(log.count("GameLayer::endGame(true)"), 0);
    EXPECT_FALSE(m_env.scene()->getIsGameOver());
    m_env.harness().step(4);
    EXPECT_EQ(log.count("GameLayer::endGame(true)"), 1);
    EXPECT_TRUE(m_env.scene()->getIsGameOver());
    EXPECT_TRUE(m_env.scene()->getIsSuccess());
    EXPECT_FALSE(m_board->getIsUpdating());
    m_env.harness().advance(3.0);
    EXPECT_EQ(log.count("GameLayer::endGame(true)"), 1);
    EXPECT_EQ(m_env.scene()->getScore(), 0) << "the drag that clears is not counted";
}

TEST_F(GameLayerClearTest, NoDragStartsAfterTheClear) {
    dragDown(200.0f, 4.0f);
    ASSERT_TRUE(m_board->getIsCleared());
    // The first finger lifts beforehand, so the new touch is not turned away merely because
    // another is down. The 30 frames take 0.5 s, well before the game ends at 1.25 s.
    m_env.harness().touchEnded(0, m_start);
    m_env.harness().step(30);
    EnemyBodySprite* enemy = m_board->getEnemies()[0];
    m_env.harness().touchBegan(1, centreOf(*enemy));
    EXPECT_NE(m_board->getSelected(), enemy);
    EXPECT_EQ(m_board->getMouseJoint(), nullptr);
    EXPECT_EQ(m_board->getWorld()->GetBodyCount(), 1);
}

TEST_F(GameLayerClearTest, SnapEndingAfterTheClearOnlyClearsTheSelection) {
    // Released 14 points above the bottom row's bottom edge: the snap slides the car onto the goal.
    const float rowZero = cellRect(*m_board, 3, 0).getMinY();
    const float bottom = m_board->getPlayer()->getSprite()->getBoundingBox().getMinY();
    const float distance = bottom - (rowZero + 14.0f);
    dragDown(distance, 2.0f);
    ASSERT_FALSE(m_board->getIsCleared());
    // Holding the finger still for 90 frames lets the car catch up with it, so that the release
    // happens at the intended height.
    m_env.harness().step(90);
    m_env.harness().touchEnded(0, m_start - Vec2{0.0f, distance});
    int frames = 0;
    while (!m_board->getIsCleared() && frames < 30) {
        m_env.harness().step();
        ++frames;
    }
    ASSERT_TRUE(m_board->getIsCleared());
    EXPECT_NE(m_board->getSelected(), nullptr) << "the snap is still running";
    EXPECT_FALSE(m_board->getIsSnapping());
    ASSERT_TRUE(m_env.waitUntilIdle(60));
    EXPECT_EQ(m_board->getSelected(), nullptr);
    EXPECT_TRUE(m_board->getIsTouchable());
    EXPECT_EQ(m_env.scene()->getScore(), 0);
    EXPECT_EQ(m_board->getWorld()->GetBodyCount(), 1) << "no body is remade after the clear";
}

}  // namespace

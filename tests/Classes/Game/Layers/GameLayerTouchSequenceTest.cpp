// Touch sequences that real phones deliver beside the plain down-move-up: cancelled touches and a second
// finger while the first still drags. None of them may leave a car between two cells or count wrongly.
#include <gtest/gtest.h>

#include <algorithm>

#include <box2d/box2d.h>

#include "BoardTestSupport.h"
#include "Game/Box2D/EnemyBodySprite.h"
#include "Game/Box2D/PlayerBodySprite.h"
#include "Game/Layers/GameLayer.h"
#include "Scenes/GameScene.h"

namespace {

using boardtest::BoardEnvironment;
using boardtest::cellRect;
using boardtest::centreOf;
using engine::Vec2;

// Stage 1 of the fixtures: the player car in column 3, rows 4 and 5, free to go down two cells; the
// vertical car (tag 9) in column 1, rows 3 and 4; column 4 is empty.
class GameLayerTouchSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(m_env.openStage(1), nullptr);
        m_board = m_env.board();
        ASSERT_NE(m_board, nullptr);
        m_player = m_board->getPlayer();
        m_start = centreOf(*m_player);
    }

    // Finger `id` down on the player car and down by `points`, held until the car has followed.
    void dragPlayerDown(int id, float points) {
        m_env.harness().touchBegan(id, m_start);
        m_env.harness().step();
        for (float moved = 4.0f; moved < points + 4.0f; moved += 4.0f) {
            m_env.harness().touchMoved(id, m_start - Vec2{0.0f, std::min(moved, points)});
            m_env.harness().step();
        }
        m_env.harness().step(30);
    }
    float playerBottom() const { return m_player->getSprite()->getBoundingBox().getMinY(); }
    float row(int r) const { return cellRect(*m_board, 3, r).getMinY(); }
    Vec2 emptyCell() const {
        const engine::Rect cell = cellRect(*m_board, 4, 2);
        return Vec2{cell.getMidX(), cell.getMidY()};
    }

    BoardEnvironment m_env;
    GameLayer* m_board = nullptr;
    PlayerBodySprite* m_player = nullptr;
    Vec2 m_start;
};

TEST_F(GameLayerTouchSequenceTest, CancelledFingerIsHandledAsItsLift) {
    dragPlayerDown(0, 30.0f);
    m_env.harness().touchCancelled(0, m_start - Vec2{0.0f, 30.0f});
    ASSERT_TRUE(m_env.waitUntilIdle()) << "the car was left selected under its drag joint";
    EXPECT_NEAR(playerBottom(), row(3), 0.5f) << "30 points down snaps on into the next cell";
    EXPECT_EQ(m_env.scene()->getScore(), 1);
    EXPECT_EQ(m_board->getMouseJoint(), nullptr);
}

// The second finger goes down on another car or on an empty cell; then both lift (only the second's
// lift is followed). The first drag ends as if its finger had lifted: the car snaps and counts.
class SecondFingerTest : public GameLayerTouchSequenceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SecondFingerTest, FirstFinishesThePendingDrag) {
    const bool onACar = GetParam();
    EnemyBodySprite& other = *m_board->getEnemies()[1];
    const Vec2 otherStart = centreOf(other);
    const Vec2 second = onACar ? otherStart : emptyCell();
    dragPlayerDown(0, 30.0f);
    const int startCell = m_board->getStartCell();
    m_env.harness().touchBegan(1, second);
    EXPECT_EQ(m_board->getStartCell(), startCell) << "another finger never takes over the start cell";
    EXPECT_NE(m_board->getSelected(), &other);
    m_env.harness().step(5);
    m_env.harness().touchMoved(1, second - Vec2{0.0f, 30.0f});
    m_env.harness().step(5);
    m_env.harness().touchEnded(0, m_start - Vec2{0.0f, 30.0f});
    m_env.harness().touchEnded(1, second - Vec2{0.0f, 30.0f});
    ASSERT_TRUE(m_env.waitUntilIdle());
    EXPECT_NEAR(playerBottom(), row(3), 0.5f) << "not frozen where the second finger found it";
    EXPECT_EQ(centreOf(other), otherStart);
    EXPECT_EQ(m_env.scene()->getScore(), 1);
}

INSTANTIATE_TEST_SUITE_P(OnACarOrAnEmptyCell, SecondFingerTest, ::testing::Bool());

TEST_F(GameLayerTouchSequenceTest, MoveFinishedByASecondFingersTapCounts) {
    dragPlayerDown(0, 40.0f);
    m_env.harness().touchBegan(1, emptyCell());
    m_env.harness().step();
    m_env.harness().touchEnded(1, emptyCell());
    m_env.harness().touchEnded(0, m_start - Vec2{0.0f, 40.0f});
    ASSERT_TRUE(m_env.waitUntilIdle());
    EXPECT_NEAR(playerBottom(), row(3), 0.5f);
    EXPECT_EQ(m_env.scene()->getScore(), 1) << "the car moved a cell";
}

// The player car is let go while it still moves down (released, then snapped), and 0 to 250 ms after the
// lift a finger goes down on the vertical car (tag 9) and moves a little. Once the board takes touches
// again the finger's drag starts; it takes the car down a cell, and both moves count.
TEST(GameLayerQuickSecondDragTest, FingerDownDuringASnapStartsItsDragWhenTheSnapEnds) {
    for (const int delayFrames : {0, 1, 6, 12, 15}) {
        BoardEnvironment env;
        ASSERT_NE(env.openStage(1), nullptr);
        GameLayer* board = env.board();
        EnemyBodySprite* vertical = nullptr;
        for (EnemyBodySprite* enemy : board->getEnemies()) {
            vertical = enemy->getSprite()->getTag() == 9 ? enemy : vertical;
        }
        ASSERT_NE(vertical, nullptr);
        const Vec2 player = centreOf(*board->getPlayer());
        env.drag(0, player, player - Vec2{0.0f, 40.0f});
        ASSERT_FALSE(board->getIsTouchable()) << "released to snap";
        const Vec2 from = centreOf(*vertical);
        const float verticalBottom = vertical->getSprite()->getBoundingBox().getMinY();
        env.harness().step(delayFrames);
        env.harness().touchBegan(1, from);
        Vec2 at = from;
        for (int frame = 0; frame < 60 && board->getSelected() != vertical; ++frame) {
            if (frame < 2) {
                at.y -= 4.0f;
                env.harness().touchMoved(1, at);
            }
            env.harness().step();
        }
        ASSERT_EQ(board->getSelected(), vertical) << "the drag never started, " << delayFrames << " frames";
        EXPECT_NEAR(board->getPlayer()->getSprite()->getBoundingBox().getMinY(),
                    cellRect(*board, 3, 3).getMinY(), 0.5f)
            << "the first car snapped into row 3 first";
        ASSERT_NE(board->getMouseJoint(), nullptr);
        for (int i = 0; i < 10; ++i) {
            at.y -= 4.0f;
            env.harness().touchMoved(1, at);
            env.harness().step();
        }
        env.harness().step(20);
        env.harness().touchEnded(1, at);
        ASSERT_TRUE(env.waitUntilIdle());
        EXPECT_NEAR(vertical->getSprite()->getBoundingBox().getMinY(), verticalBottom - 40.0f, 0.5f)
            << delayFrames << " frames";
        EXPECT_EQ(board->getScore(), 2) << delayFrames << " frames";
    }
}

// A finger that goes down and up while a snap runs starts nothing, and neither does one still down when
// the game is paused and resumed.
TEST_F(GameLayerTouchSequenceTest, FingerGoneBeforeTheSnapEndsStartsNoDrag) {
    for (const bool isPaused : {false, true}) {
        const Vec2 from = centreOf(*m_player);
        m_env.drag(0, from, from - Vec2{0.0f, isPaused ? -40.0f : 40.0f});
        ASSERT_FALSE(m_board->getIsTouchable()) << "paused " << isPaused;
        m_env.harness().touchBegan(1, emptyCell());
        m_env.harness().touchEnded(1, emptyCell());
        m_env.harness().touchBegan(1, centreOf(*m_player));
        if (isPaused) {
            m_env.scene()->pauseGame(false);
            m_env.scene()->restartTouched(false);
        } else {
            m_env.harness().touchEnded(1, centreOf(*m_player));
        }
        ASSERT_TRUE(m_env.waitUntilIdle()) << "paused " << isPaused;
        m_env.harness().step(10);
        EXPECT_EQ(m_board->getSelected(), nullptr) << "paused " << isPaused;
        EXPECT_EQ(m_board->getMouseJoint(), nullptr) << "paused " << isPaused;
    }
}

}  // namespace

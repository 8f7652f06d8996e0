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

}  // namespace

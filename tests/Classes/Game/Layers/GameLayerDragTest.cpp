/*
 * Drives the board with scripted touches and frames and checks a drag from the selection to the
 * move count. A touch selects a piece and, once play has started, hangs it on a mouse joint;
 * accepted finger moves shift the joint's target along the piece's axis. After the lift the piece
 * comes to rest, slides to a cell boundary and turns static again, and a move is counted if it
 * ended in another cell. Touches act at once, while the physics advances only with the harness's
 * steps, so many checks depend on how many frames were run before them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <box2d/box2d.h>

#include "BoardTestSupport.h"
#include "Game/Box2D/EnemyBodySprite.h"
#include "Game/Box2D/PhysicsSprite.h"
#include "Game/Box2D/PlayerBodySprite.h"
#include "Game/Layers/GameLayer.h"
#include "Scenes/GameLayerDelegate.h"
#include "Scenes/GameScene.h"

namespace {

using boardtest::BoardEnvironment;
using boardtest::cellRect;
using boardtest::centreOf;
using engine::Vec2;

// Stage 1: the player car in column 3, rows 4 and 5, under the top wall; a horizontal car (tag 8) in row 1
// across columns 2 and 3; a vertical car (tag 9) in column 1, rows 3 and 4; a type-5 piece (tag 10) in
// column 5, row 3; a visible block in column 0, row 0.
class GameLayerDragTest : public ::testing::Test {
protected:
    // A fatal failure in here keeps the test body from running, so the tests can use the pointers
    // unchecked. The start point is taken before any touch, and drags and expected positions are
    // measured from it.
    void SetUp() override {
        ASSERT_NE(m_env.openStage(1), nullptr);
        m_board = m_env.board();
        ASSERT_NE(m_board, nullptr);
        m_player = m_board->getPlayer();
        m_start = centreOf(*m_player);
    }

    float playerBottom() const { return m_player->getSprite()->getBoundingBox().getMinY(); }
    // Index 0 is the horizontal car, 1 the vertical car and 2 the type-5 piece.
    EnemyBodySprite& enemy(int index) const {
        return *m_board->getEnemies()[static_cast<std::size_t>(index)];
    }

    BoardEnvironment m_env;
    // Both pointers are borrowed from the screen that m_env holds and are valid only as long as it
    // is.
    GameLayer* m_board = nullptr;
    PlayerBodySprite* m_player = nullptr;
    Vec2 m_start;
};

TEST_F(GameLayerDragTest, BlockedDirectionIsRefusedAndTheTouchPointKept) {
    m_env.harness().touchBegan(0, m_start);
    m_env.harness().step();
    ASSERT_EQ(m_board->getSelected(), m_player);
    EXPECT_FALSE(m_player->getMoveUp()) << "the top wall is right above";
    EXPECT_TRUE(m_player->getMoveDown());
    ASSERT_NE(m_board->getMouseJoint(), nullptr);
    m_env.harness().touchMoved(0, m_start + Vec2{0.0f, 10.0f});
    EXPECT_EQ(m_board->getTouchPoint(), m_start);
    // Window points divided by 32 give Box2D units, so accepting the refused 10 points would have
    // moved the target by 0.3125.
    EXPECT_FLOAT_EQ(m_board->getMouseJoint()->GetTarget().y, m_start.y / 32.0f);
    m_env.harness().step(30);
    EXPECT_NEAR(centreOf(*m_player).y, m_start.y, 0.5f);
}

TEST_F(GameLayerDragTest, DragJointHasBoxTwoDThreeDefaultsAndAnchorsAtTheFinger) {
    m_env.harness().touchBegan(0, m_start);
    b2MouseJoint* joint = m_board->getMouseJoint();
    ASSERT_NE(joint, nullptr);
    const b2Body* body = m_player->getBody();
    EXPECT_EQ(joint->GetBodyA()->GetType(), b2_staticBody);
    EXPECT_EQ(joint->GetBodyB(), body);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    // 5 Hz and damping ratio 0.7 for the car's mass, as 2.3's frequency and damping ratio gave.
    const float mass = body->GetMass();
    const float omega = 2.0f * b2_pi * 5.0f;
    // Omega is about 31.4, so the stiffness is about 987 and the damping about 44 per unit of
    // mass. The tolerances scale with the mass too, so the check does not depend on how heavy the
    // fixture's car is.
    EXPECT_NEAR(joint->GetStiffness(), mass * omega * omega, 1e-3f * mass * omega * omega);
    EXPECT_NEAR(joint->GetDamping(), 2.0f * mass * 0.7f * omega, 1e-3f * mass * omega);
    EXPECT_FLOAT_EQ(joint->GetMaxForce(), 1000.0f * mass);
    EXPECT_FLOAT_EQ(joint->GetTarget().x, 0.0f) << "only the coordinate along the axis follows the finger";
    EXPECT_FLOAT_EQ(joint->GetTarget().y, m_start.y / 32.0f);
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_TRUE(body->IsBullet());
}

TEST_F(GameLayerDragTest, FingerMovesWakeTheCarEvenWhenTheTargetStays) {
    m_env.harness().touchBegan(0, m_start);
    m_env.harness().touchMoved(0, m_start + Vec2{0.0f, -20.0f});
    // Two seconds of frames: enough to travel the 20 points and then lie still for the half second
    // that Box2D wants before it puts a body to sleep.
    m_env.harness().step(120);
    b2Body* body = m_player->getBody();
    ASSERT_FALSE(body->IsAwake()) << "a car held still falls asleep";
    // Sideways only: the target along the axis is unchanged, which Box2D 2.4 no longer wakes for.
    m_env.harness().touchMoved(0, m_start + Vec2{2.0f, -20.0f});
    EXPECT_TRUE(body->IsAwake());
}

TEST_F(GameLayerDragTest, ReversingTheDragRecomputesTheFlags) {
    m_env.harness().touchBegan(0, m_start);
    m_env.harness().touchMoved(0, m_start + Vec2{0.0f, 10.0f});
    // For this vertical car 0 is up and 1 is down. The direction is recorded even when the move
    // itself is refused, as this one is by the wall.
    EXPECT_EQ(m_board->getDragDirection(), 0);
    m_env.harness().touchMoved(0, m_start + Vec2{0.0f, -20.0f});
    EXPECT_EQ(m_board->getDragDirection(), 1);
    // Vec2 is written with parentheses here because the preprocessor would split the macro's
    // arguments at a comma inside braces.
    EXPECT_EQ(m_board->getTouchPoint(), m_start + Vec2(0.0f, -20.0f));
    m_env.harness().step(40);
    EXPECT_NEAR(centreOf(*m_player).y, m_start.y - 20.0f, 1.0f) << "the car follows again";
    // Up again, now 20 points below the wall: more than a sixth of the car's length, so allowed.
    m_env.harness().touchMoved(0, m_start + Vec2{0.0f, -10.0f});
    // The car is two cells of 40 points long, so a sixth of it is about 13 points, and the 20
    // points of room are enough.
    EXPECT_EQ(m_board->getDragDirection(), 0);
    EXPECT_TRUE(m_player->getMoveUp());
    EXPECT_EQ(m_board->getTouchPoint(), m_start + Vec2(0.0f, -10.0f));
}

TEST_F(GameLayerDragTest, DragIntoAnotherCellCountsOnce) {
    m_env.drag(0, m_start, m_start + Vec2{0.0f, -40.0f});
    ASSERT_TRUE(m_env.waitUntilIdle());
    // The finger crosses one 40-point cell in ten moves of 4 points; the score counts the finished
    // drag, not its moves.
    EXPECT_EQ(m_env.scene()->getScore(), 1);
    EXPECT_NEAR(playerBottom(), cellRect(*m_board, 3, 3).getMinY(), 1e-3f);
    EXPECT_EQ(m_env.effectCount("SE_Move.wav"), 1);
    EXPECT_EQ(m_player->getBody()->GetType(), b2_staticBody);
    EXPECT_EQ(m_board->getMouseJoint(), nullptr);
}

TEST_F(GameLayerDragTest, DragBackIntoTheStartingCellCountsNothing) {
    m_env.harness().touchBegan(0, m_start);
    // The finger goes a whole cell down and the same way back. What counts is the cell at the lift
    // compared with the cell at the start, not the path between them.
    for (int i = 1; i <= 10; ++i) {
        m_env.harness().touchMoved(0, m_start + Vec2{0.0f, -4.0f * i});
        m_env.harness().step();
    }
    for (int i = 9; i >= 0; --i) {
        m_env.harness().touchMoved(0, m_start + Vec2{0.0f, -4.0f * i});
        m_env.harness().step();
    }
    m_env.harness().touchEnded(0, m_start);
    ASSERT_TRUE(m_env.waitUntilIdle());
    EXPECT_EQ(m_env.scene()->getScore(), 0);
    EXPECT_NEAR(playerBottom(), cellRect(*m_board, 3, 4).getMinY(), 1e-3f);
}

TEST_F(GameLayerDragTest, SlowDragInSmallStepsSnapsSilently) {
    // Thirteen moves of 3 points, against the 4 points of the other drags. The tap flag silences
    // only the sound: the car still snaps one cell down and the move still counts.
    m_env.drag(0, m_start, m_start + Vec2{0.0f, -39.0f}, 3.0f);
    EXPECT_TRUE(m_board->getIsTap()) << "no step went more than 3 points from the last accepted one";
    ASSERT_TRUE(m_env.waitUntilIdle());
    EXPECT_EQ(m_env.scene()->getScore(), 1);
    EXPECT_NEAR(playerBottom(), cellRect(*m_board, 3, 3).getMinY(), 1e-3f);
    EXPECT_EQ(m_env.effectCount("SE_Move.wav"), 0);
}

TEST_F(GameLayerDragTest, ReleaseAgainstANeighbourCommitsAtOnce) {
    // Two cells down the car meets the horizontal car in row 1; the finger keeps pressing past it.
    m_env.drag(0, m_start, m_start + Vec2{0.0f, -100.0f}, 4.0f, 20);
    // The drag runs no frames after the lift, and none are run here, so waiting for idle first
    // would hide a commit that came late.
    EXPECT_TRUE(m_board->isIdle()) << "committed by the release itself, without a snap";
    // Two cells crossed in one drag are still a single move.
    EXPECT_EQ(m_env.scene()->getScore(), 1);
    EXPECT_EQ(m_env.effectCount("SE_Move.wav"), 1);
    // Pressed into the neighbour, the car has sunk into it by a point or two: it is put on its cell.
    EXPECT_NEAR(playerBottom(), cellRect(*m_board, 3, 2).getMinY(), 1e-3f);
    EXPECT_EQ(m_player->getBody()->GetType(), b2_staticBody);
}

// The bottom edge leads on the way down. It starts 40 points above row 3's bottom, so a drag of
// -30 leaves it at 10, under the cell's middle at 20, and it goes on to 0; a drag of -10 leaves it
// at 30, over the middle, and it returns to 40. Both slides cover 10 points.
TEST(GameLayerSnapTest, SnapSlidesTheLeadingEdgeToTheNearestBoundary) {
    const struct {
        const char* what;
        float drag;            // points along the axis
        float expectedBottom;  // where the bottom edge ends, above row 3's bottom edge
        float duration;        // of the slide, seconds
    } cases[] = {
        {"10 below a cell's middle: down to its bottom", -30.0f, 0.0f, 0.05f},
        {"10 above a cell's middle: up to its top", -10.0f, 40.0f, 0.05f},
        {"on a boundary", -40.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoardEnvironment env;
        ASSERT_NE(env.openStage(1), nullptr);
        GameLayer* board = env.board();
        PlayerBodySprite* player = board->getPlayer();
        const Vec2 start = centreOf(*player);
        const float row3 = cellRect(*board, 3, 3).getMinY();
        // Held until the car sleeps, so that it is released exactly where the finger left it.
        env.drag(0, start, start + Vec2{0.0f, c.drag}, 4.0f, 90);
        int frames = 0;
        // The snap begins only once the board finds the piece at rest, some frames after the lift.
        // The limit of 30 frames turns a snap that never comes into a failure instead of an
        // endless loop.
        while (!board->getIsSnapping() && frames < 30) {
            env.harness().step();
            ++frames;
        }
        ASSERT_TRUE(board->getIsSnapping());
        const float before = player->getSprite()->getBoundingBox().getMinY();
        EXPECT_NEAR(before, row3 + 40.0f + c.drag, 0.05f);
        env.harness().step();
        const float after = player->getSprite()->getBoundingBox().getMinY();
        const float expectedBottom = row3 + c.expectedBottom;
        // The slide has constant speed: -10 points in 0.05 s at 60 frames a second is about -3.33
        // points in the first frame. A duration of 0 covers the whole distance in that frame and
        // must not reach the division.
        const float expectedStep = c.duration > 0.0f ? (expectedBottom - before) * (1.0f / 60.0f) / c.duration
                                                     : expectedBottom - before;
        EXPECT_NEAR(after - before, expectedStep, 0.1f);
        int idleFrames = 1;
        while (!board->isIdle() && idleFrames < 60) {
            env.harness().step();
            ++idleFrames;
        }
        // The board becomes idle 0.1 s after the slide: 0.15 s is 9 frames, and 6 when there is
        // nothing to slide. The count starts at 1 for the frame already run above, and one frame
        // either way is allowed.
        EXPECT_NEAR(idleFrames, std::lround((c.duration + 0.1f) * 60.0f), 1);
        EXPECT_NEAR(player->getSprite()->getBoundingBox().getMinY(), expectedBottom, 1e-3f);
    }
}

TEST(GameLayerSnapTest, HorizontalCarSnapsByItsRightEdge) {
    // The horizontal car of row 1 covers columns 2 and 3 (x 120 to 200); column 4's middle is at 220.
    const struct {
        // The right edge starts at 200. A drag of 25 takes it to 225, past the middle at 220, and
        // it goes on to 240; a drag of 15 takes it to 215 and it falls back to 200.
        float drag;
        float expectedRight;
    } cases[] = {{25.0f, 240.0f}, {15.0f, 200.0f}};
    for (const auto& c : cases) {
        BoardEnvironment env;
        ASSERT_NE(env.openStage(1), nullptr);
        EnemyBodySprite& car = *env.board()->getEnemies()[0];
        ASSERT_FALSE(car.getIsUpDown());
        const Vec2 start = centreOf(car);
        env.drag(0, start, start + Vec2{c.drag, 0.0f}, 4.0f, 90);
        ASSERT_TRUE(env.waitUntilIdle());
        EXPECT_NEAR(car.getSprite()->getBoundingBox().getMaxX(), c.expectedRight, 1e-3f)
            << "dragged " << c.drag;
        EXPECT_EQ(env.scene()->getScore(), c.expectedRight > 200.0f ? 1 : 0);
        // The sound plays in both cases, even when the car returns to its own cell and no move is
        // counted.
        EXPECT_EQ(env.effectCount("SE_Move.wav"), 1);
    }
}

// Halves round away from zero, so 0.5 and -0.5 count as moving; rounding to even would call both
// of them rest.
TEST(GameLayerRestTest, SpeedsThatRoundToZeroCountAsRest) {
    const struct {
        float speed;
        bool atRest;
    } cases[] = {{0.0f, true},   {0.4f, true},  {-0.4f, true}, {0.6f, false},
                 {-0.5f, false}, {0.5f, false}, {3.0f, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameLayer::isAtRest(c.speed), c.atRest) << c.speed;
    }
}

TEST_F(GameLayerDragTest, TypeFivePieceIsSelectedButNeverMoves) {
    EnemyBodySprite& piece = enemy(2);
    ASSERT_EQ(piece.getType(), 5);
    const Vec2 centre = centreOf(piece);
    m_env.harness().touchBegan(0, centre);
    m_env.harness().step();
    EXPECT_EQ(m_board->getSelected(), &piece);
    EXPECT_NE(m_board->getMouseJoint(), nullptr);
    // A joint's force cannot move a static body, so the piece can be selected and hold a joint and
    // still stay put. That is why its centre is compared exactly below, with no tolerance.
    EXPECT_EQ(piece.getBody()->GetType(), b2_staticBody);
    for (int i = 1; i <= 10; ++i) {
        m_env.harness().touchMoved(0, centre + Vec2{-4.0f * i, 0.0f});
        m_env.harness().step();
    }
    EXPECT_EQ(centreOf(piece), centre);
    m_env.harness().touchEnded(0, centre + Vec2{-40.0f, 0.0f});
    ASSERT_TRUE(m_env.waitUntilIdle());
    EXPECT_EQ(centreOf(piece), centre);
    EXPECT_EQ(m_env.scene()->getScore(), 0);
}

TEST_F(GameLayerDragTest, BlocksAreNeverSelected) {
    const EnemyBodySprite* block = m_board->getBlocks().back();
    ASSERT_TRUE(block->getSprite()->isVisible());
    m_env.harness().touchBegan(0, centreOf(*block));
    EXPECT_EQ(m_board->getSelected(), nullptr);
    // The touch is under way even though it selected nothing, and it needs its own lift to end.
    EXPECT_FALSE(m_board->getIsTouchEnded());
    m_env.harness().touchEnded(0, centreOf(*block));
    EXPECT_TRUE(m_board->isIdle());
    EXPECT_TRUE(m_board->getIsTouchEnded());
}

TEST_F(GameLayerDragTest, InvisibleWallStopsADraggedCar) {
    EnemyBodySprite& car = enemy(0);
    const Vec2 centre = centreOf(car);
    // Two cells to the right reach the right wall; the finger goes a cell further.
    m_env.harness().touchBegan(0, centre);
    m_env.harness().step();
    for (int i = 1; i <= 30; ++i) {
        m_env.harness().touchMoved(0, centre + Vec2{4.0f * i, 0.0f});
        m_env.harness().step();
    }
    m_env.harness().step(30);
    const float right = car.getSprite()->getBoundingBox().getMaxX();
    // The car's right edge has to come within a point of the wall at 280 but not pass it, although
    // the finger pulls 40 points further.
    EXPECT_LE(right, 280.0f);
    EXPECT_GE(right, 279.0f);
    m_env.harness().touchEnded(0, centre + Vec2{120.0f, 0.0f});
    ASSERT_TRUE(m_env.waitUntilIdle());
    EXPECT_EQ(m_env.scene()->getScore(), 1);
}

TEST_F(GameLayerDragTest, TwoFingersInOneBatchFollowOnlyTheSecond) {
    const Vec2 other = centreOf(enemy(1));
    // Both fingers go down in one call. The later one takes the selection over, and the piece of
    // the first has to be static again.
    m_env.harness().touches(engine::Event::Phase::Began, {{1, other}, {2, m_start}});
    EXPECT_EQ(m_board->getSelected(), m_player) << "both went down, the second last";
    EXPECT_EQ(enemy(1).getBody()->GetType(), b2_staticBody);
    m_env.harness().touches(engine::Event::Phase::Moved, {{1, other + Vec2{0.0f, -30.0f}}});
    EXPECT_EQ(m_board->getTouchPoint(), m_start);
    // With both fingers in one batch, only the second one's position may become the touch point.
    m_env.harness().touches(engine::Event::Phase::Moved,
                            {{1, other + Vec2{0.0f, -40.0f}}, {2, m_start + Vec2{0.0f, -20.0f}}});
    EXPECT_EQ(m_board->getTouchPoint(), m_start + Vec2(0.0f, -20.0f));
    m_env.harness().touches(engine::Event::Phase::Ended, {{1, other}});
    EXPECT_FALSE(m_board->getIsTouchEnded()) << "the first finger's lift is not forwarded";
}

TEST(GameLayerBeforeStartTest, TouchBeforePlayStartsSelectsButMakesNoJoint) {
    BoardEnvironment env;
    ASSERT_NE(env.openStage(1, false), nullptr);
    GameLayer* board = env.board();
    const Vec2 start = centreOf(*board->getPlayer());
    env.harness().touchBegan(0, start);
    EXPECT_EQ(board->getSelected(), board->getPlayer());
    EXPECT_EQ(board->getMouseJoint(), nullptr);
    // Equal cells are what a lift without a drag looks like, so no move can be counted.
    EXPECT_EQ(board->getStartCell(), board->getCurrentCell());
    env.harness().touchMoved(0, start + Vec2{0.0f, -30.0f});
    env.harness().step(10);
    env.harness().touchEnded(0, start + Vec2{0.0f, -30.0f});
    EXPECT_TRUE(board->isIdle()) << "committed at once";
    EXPECT_EQ(env.scene()->getScore(), 0);
    EXPECT_EQ(centreOf(*board->getPlayer()), start);
}

// The board learns whether play has started from its delegate, whatever node holds it.
class StartAnsweringDelegate : public GameLayerDelegate {
public:
    // The board needs these callbacks to exist, but the test looks only at the answer about the
    // start.
    void endGame(bool) override {}
    int getScore() override { return 0; }
    void updateScore() override {}
    void addScore(int, int) override {}
    void setTouchEnables(bool) override {}
    bool getIsGameStart() const override { return isStarted; }

    bool isStarted = false;
};

TEST(GameLayerDelegateTest, DragJointFollowsTheDelegatesAnswerAboutTheStart) {
    BoardEnvironment env;
    StartAnsweringDelegate delegate;
    for (const bool isStarted : {false, true}) {
        delegate.isStarted = isStarted;
        GameLayer* board = GameLayer::create(kGameModeNormal, &delegate, 1);
        ASSERT_NE(board, nullptr);
        const Vec2 car = centreOf(*board->getPlayer());
        // Calls the board directly, because it was never added to a scene; touches sent through
        // the harness would go to the window instead.
        board->touchBegan(car);
        EXPECT_EQ(board->getSelected(), board->getPlayer()) << "started " << isStarted;
        EXPECT_EQ(board->getMouseJoint() != nullptr, isStarted) << "started " << isStarted;
        board->touchEnded(car);
    }
}

}  // namespace

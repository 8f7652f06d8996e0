// The board's movement rules, each pinned by a case that a wrong constant or a dropped rule changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <box2d/box2d.h>

#include "BoardTestSupport.h"
#include "Game/Box2D/ContactListener.h"
#include "Game/Box2D/EnemyBodySprite.h"
#include "Game/Box2D/PlayerBodySprite.h"
#include "Game/Layers/GameLayer.h"
#include "Game/Pieces/CellSprite.h"
#include "Scenes/GameScene.h"

namespace {

using boardtest::BoardEnvironment;
using boardtest::centreOf;
using engine::Rect;
using engine::Vec2;

constexpr float kStep = 1.0f / 60.0f;

Rect boxOf(const PhysicsSprite& piece) {
    return piece.getSprite()->getBoundingBox();
}

// Moves a piece's picture (not its body) so that its rectangle's centre is `centre`.
void placePicture(PhysicsSprite& piece, Vec2 centre) {
    piece.getSprite()->setPosition(piece.getSprite()->getPosition() + (centre - centreOf(piece)));
}

// The grid cell whose rectangle holds `point`, or null.
const CellSprite* cellAt(const GameLayer& board, Vec2 point) {
    for (const CellSprite* cell : board.getCells()) {
        if (cell->getBoundingBox().containsPoint(point)) {
            return cell;
        }
    }
    return nullptr;
}

int cellTagAt(const GameLayer& board, Vec2 point) {
    const CellSprite* cell = cellAt(board, point);
    return cell ? cell->getTag() : -1;
}

// Stage 1: the player car in column 3, rows 4 and 5; a horizontal car (enemy 0) in row 1 across
// columns 2 and 3; a vertical car (enemy 1) in column 1, rows 3 and 4; a type-5 piece (enemy 2) in
// column 5, row 3. Stage 3: a horizontal car 80 points long (enemy 0) and one 100 points long (enemy 1).

TEST(GameLayerRulesTest, TheDraggedCarIsHeldTo15MetresPerSecondAlongItsAxis) {
    const struct {
        int enemy;
        b2Vec2 velocity;
        b2Vec2 limited;
    } cases[] = {
        {1, {2.0f, -100.0f}, {0.0f, -15.0f}},
        {1, {-2.0f, 100.0f}, {0.0f, 15.0f}},
        {0, {100.0f, 3.0f}, {15.0f, 0.0f}},
        {0, {-100.0f, -3.0f}, {-15.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        BoardEnvironment env;
        ASSERT_NE(env.openStage(1), nullptr);
        GameLayer& board = *env.board();
        EnemyBodySprite& car = *board.getEnemies()[static_cast<std::size_t>(c.enemy)];
        env.harness().touchBegan(0, centreOf(car));
        b2Body* body = car.getBody();
        ASSERT_EQ(body->GetType(), b2_dynamicBody);
        ASSERT_TRUE(board.getContactListener()->getContacts().empty()) << "nothing else stops it";
        body->SetLinearVelocity(c.velocity);
        board.tick(kStep);
        EXPECT_EQ(body->GetLinearVelocity().x, c.limited.x) << "enemy " << c.enemy;
        EXPECT_EQ(body->GetLinearVelocity().y, c.limited.y) << "enemy " << c.enemy;
    }
}

// After the finger is up, a car going faster than the limit whose picture overlaps another piece is
// stopped dead; otherwise only the speed limit holds it.
TEST(GameLayerRulesTest, AFastReleasedCarOverlappingAPieceStops) {
    const struct {
        const char* what;
        bool overlaps;
        bool lifted;
        float speed;  // along the axis after the step
    } cases[] = {
        {"lifted, over the player car", true, true, 0.0f},
        {"lifted, clear of every piece", false, true, -15.0f},
        {"finger still down, over the player car", true, false, -15.0f},
    };
    for (const auto& c : cases) {
        BoardEnvironment env;
        ASSERT_NE(env.openStage(1), nullptr);
        GameLayer& board = *env.board();
        EnemyBodySprite& car = *board.getEnemies()[1];
        const Vec2 centre = centreOf(car);
        env.harness().touchBegan(0, centre);
        b2Body* body = car.getBody();
        body->SetLinearVelocity(b2Vec2(0.0f, -100.0f));
        if (c.lifted) {
            env.harness().touchEnded(0, centre);
            ASSERT_TRUE(board.getIsTouchEnded()) << c.what;
        }
        if (c.overlaps) {
            placePicture(car, centreOf(*board.getPlayer()));
        }
        board.tick(kStep);
        EXPECT_EQ(body->GetLinearVelocity().y, c.speed) << c.what;
    }
}

// The 10 × 10 hit square takes the player car before an enemy, touching counting as a hit.
TEST(GameLayerRulesTest, AFingerOnThePlayerAndAnEnemySelectsThePlayer) {
    const struct {
        float x;  // the finger, right of the player car's right edge
        bool player;
    } cases[] = {{3.0f, true}, {5.0f, true}, {7.0f, false}};
    for (const auto& c : cases) {
        BoardEnvironment env;
        ASSERT_NE(env.openStage(1), nullptr);
        GameLayer& board = *env.board();
        PlayerBodySprite& player = *board.getPlayer();
        EnemyBodySprite& car = *board.getEnemies()[1];
        const Rect own = boxOf(player);
        // The enemy stands 4 points right of the player car.
        placePicture(car, Vec2{own.getMaxX() + 4.0f + boxOf(car).size.width / 2.0f, own.getMidY()});
        env.harness().touchBegan(0, Vec2{own.getMaxX() + c.x, own.getMidY()});
        EXPECT_EQ(board.getSelected(), c.player ? static_cast<PhysicsSprite*>(&player) : &car) << c.x;
    }
}

// An enemy's look-ahead finds the player car in its lane, above or below.
TEST(GameLayerRulesTest, ThePlayerCarBlocksAnEnemyInItsLane) {
    const struct {
        const char* what;
        float gap;  // between the two cars, positive with the player above
        bool up;
        bool down;
    } cases[] = {
        {"player 5 points above", 5.0f, false, true},
        {"player 5 points below", -5.0f, true, false},
    };
    for (const auto& c : cases) {
        BoardEnvironment env;
        ASSERT_NE(env.openStage(1), nullptr);
        GameLayer& board = *env.board();
        EnemyBodySprite& car = *board.getEnemies()[1];
        ASSERT_TRUE(car.getIsUpDown());
        const Rect own = boxOf(car);
        const float half = boxOf(*board.getPlayer()).size.height / 2.0f;
        const float y = c.gap > 0.0f ? own.getMaxY() + c.gap + half : own.getMinY() + c.gap - half;
        placePicture(*board.getPlayer(), Vec2{own.getMidX(), y});
        env.harness().touchBegan(0, centreOf(car));
        ASSERT_EQ(board.getSelected(), &car);
        EXPECT_EQ(car.getMoveUp(), c.up) << c.what;
        EXPECT_EQ(car.getMoveDown(), c.down) << c.what;
    }
}

// The look-ahead reaches a sixth of the player car's length past each end, whatever the selected car's
// own length: 13.3 points for the 80-point player, also ahead of the 100-point car of stage 3.
TEST(GameLayerRulesTest, TheLookAheadIsASixthOfThePlayerCarsLength) {
    const struct {
        int stage;
        int selected;  // the enemy dragged
        int other;     // the enemy put ahead of it
        float gap;     // between the selected car's leading end and the other car
        bool blocked;
    } cases[] = {
        {3, 1, 0, 12.0f, true},  // horizontal, 100 points long
        {3, 1, 0, 15.0f, false},
        {1, 1, 0, 12.0f, true},  // vertical
        {1, 1, 0, 15.0f, false},
    };
    for (const auto& c : cases) {
        BoardEnvironment env;
        ASSERT_NE(env.openStage(c.stage), nullptr);
        GameLayer& board = *env.board();
        EnemyBodySprite& car = *board.getEnemies()[static_cast<std::size_t>(c.selected)];
        EnemyBodySprite& other = *board.getEnemies()[static_cast<std::size_t>(c.other)];
        ASSERT_NEAR(boxOf(*board.getPlayer()).size.height, 80.0f, 1e-3f);
        const Rect own = boxOf(car);
        const Rect ahead = boxOf(other);
        placePicture(other, car.getIsUpDown()
                                ? Vec2{own.getMidX(), own.getMaxY() + c.gap + ahead.size.height / 2.0f}
                                : Vec2{own.getMaxX() + c.gap + ahead.size.width / 2.0f, own.getMidY()});
        env.harness().touchBegan(0, centreOf(car));
        ASSERT_EQ(board.getSelected(), &car);
        EXPECT_EQ(car.getMoveUp(), !c.blocked) << "stage " << c.stage << ", gap " << c.gap;
    }
}

// A car counts as in its cell until it is more than 3 points into the next one.
TEST(GameLayerRulesTest, TheCurrentCellAllowsThreePointsOfSlack) {
    const struct {
        const char* what;
        int enemy;
        Vec2 shift;
        bool changes;
    } cases[] = {
        {"horizontal, 1.5 points left", 0, {-1.5f, 0.0f}, false},
        {"horizontal, 4 points left", 0, {-4.0f, 0.0f}, true},
        {"vertical, 1.5 points up", 1, {0.0f, 1.5f}, false},
        {"vertical, 4 points up", 1, {0.0f, 4.0f}, true},
    };
    for (const auto& c : cases) {
        BoardEnvironment env;
        ASSERT_NE(env.openStage(1), nullptr);
        GameLayer& board = *env.board();
        EnemyBodySprite& car = *board.getEnemies()[static_cast<std::size_t>(c.enemy)];
        const Vec2 centre = centreOf(car);
        env.harness().touchBegan(0, centre);
        ASSERT_EQ(board.getSelected(), &car);
        const Rect own = boxOf(car);
        // At rest a horizontal car reads as the cell under its right half, a vertical one as the cell
        // under its lower half; past the slack as the cell under its left or upper half.
        const Vec2 atRest = car.getIsUpDown() ? Vec2{own.getMidX(), own.getMinY() + 10.0f}
                                              : Vec2{own.getMaxX() - 10.0f, own.getMidY()};
        const Vec2 moved = car.getIsUpDown() ? Vec2{own.getMidX(), own.getMaxY() - 10.0f}
                                             : Vec2{own.getMinX() + 10.0f, own.getMidY()};
        ASSERT_EQ(board.getCurrentCell(), cellTagAt(board, atRest)) << c.what;
        placePicture(car, centre + c.shift);
        EXPECT_EQ(board.getCurrentCell(), cellTagAt(board, c.changes ? moved : atRest)) << c.what;
    }
}

// The length a vertical car's body gets beyond its picture: stage 906 is stage 2 with a
// `bodyExtraHeight` of 8 points.
TEST(GameLayerRulesTest, VerticalBodiesAreLongerByTheExtraHeight) {
    auto bodyLength = [](const PhysicsSprite& piece) {
        float low = std::numeric_limits<float>::max();
        float high = std::numeric_limits<float>::lowest();
        for (const b2Fixture* f = piece.getBody()->GetFixtureList(); f; f = f->GetNext()) {
            const auto* shape = static_cast<const b2PolygonShape*>(f->GetShape());
            for (int i = 0; i < shape->m_count; ++i) {
                low = std::min(low, shape->m_vertices[i].y);
                high = std::max(high, shape->m_vertices[i].y);
            }
        }
        return high - low;
    };
    float plain[2] = {};
    for (int stage : {2, 906}) {
        BoardEnvironment env;
        ASSERT_NE(env.openStage(stage), nullptr);
        GameLayer& board = *env.board();
        const EnemyBodySprite* vertical = nullptr;
        for (const EnemyBodySprite* car : board.getEnemies()) {
            if (car->getType() == 2) {
                vertical = car;
            }
        }
        ASSERT_NE(vertical, nullptr);
        const PhysicsSprite* cars[] = {board.getPlayer(), vertical};
        if (stage == 2) {
            ASSERT_EQ(board.getBodyExtraHeight(), 0.0f);
            for (int i = 0; i < 2; ++i) {
                plain[i] = bodyLength(*cars[i]);
            }
            continue;
        }
        ASSERT_EQ(board.getBodyExtraHeight(), 8.0f);
        for (int i = 0; i < 2; ++i) {
            const float height = boxOf(*cars[i]).size.height;
            EXPECT_NEAR(bodyLength(*cars[i]) / plain[i], (height + 8.0f) / height, 1e-5f)
                << (i == 0 ? "the player car" : "the type-2 car");
        }
    }
}

// A type-5 piece never moves under the finger; released, it snaps in place, silently only when vertical.
TEST(GameLayerRulesTest, OnlyAVerticalTypeFivePieceSnapsSilently) {
    for (const bool isUpDown : {false, true}) {
        BoardEnvironment env;
        ASSERT_NE(env.openStage(1), nullptr);
        EnemyBodySprite& piece = *env.board()->getEnemies()[2];
        ASSERT_EQ(piece.getType(), 5);
        piece.setIsUpDown(isUpDown);
        const Vec2 centre = centreOf(piece);
        const Vec2 along = isUpDown ? Vec2{0.0f, -4.0f} : Vec2{-4.0f, 0.0f};
        env.drag(0, centre, centre + along * 3.0f, 4.0f, 2);
        ASSERT_FALSE(env.board()->getIsTap());
        ASSERT_TRUE(env.waitUntilIdle());
        EXPECT_EQ(centreOf(piece), centre);
        EXPECT_EQ(env.effectCount("SE_Move.wav"), isUpDown ? 0 : 1) << (isUpDown ? "vertical" : "horizontal");
    }
}

// A leading edge exactly on a cell's middle goes back: down for a vertical car, left for a horizontal one.
TEST(GameLayerRulesTest, AnEdgeOnACellsMiddleSnapsBack) {
    for (const bool isUpDown : {false, true}) {
        BoardEnvironment env;
        ASSERT_NE(env.openStage(1), nullptr);
        GameLayer& board = *env.board();
        EnemyBodySprite& piece = *board.getEnemies()[2];
        piece.setIsUpDown(isUpDown);
        const Vec2 centre = centreOf(piece);
        const CellSprite* cell = cellAt(board, centre);
        ASSERT_NE(cell, nullptr);
        const Rect home = cell->getBoundingBox();
        env.harness().touchBegan(0, centre);
        // The leading edge (bottom or right) exactly on the cell's middle, the body with the picture.
        engine::Sprite& picture = *piece.getSprite();
        auto edge = [&] {
            return isUpDown ? picture.getBoundingBox().getMinY() : picture.getBoundingBox().getMaxX();
        };
        const float middle = isUpDown ? home.getMidY() : home.getMidX();
        Vec2 position =
            picture.getPosition() + (isUpDown ? Vec2{0.0f, middle - edge()} : Vec2{middle - edge(), 0.0f});
        picture.setPosition(position);
        // Rounding may leave the edge a last bit off the middle.
        for (int i = 0; i < 8 && edge() != middle; ++i) {
            float& moved = isUpDown ? position.y : position.x;
            moved = std::nextafter(moved, edge() < middle ? moved + 1.0f : moved - 1.0f);
            picture.setPosition(position);
        }
        ASSERT_EQ(edge(), middle);
        piece.getBody()->SetTransform(b2Vec2(position.x / 32.0f, position.y / 32.0f), 0.0f);
        for (int i = 1; i <= 3; ++i) {
            env.harness().touchMoved(
                0, centre - (isUpDown ? Vec2{0.0f, 4.0f} : Vec2{4.0f, 0.0f}) * static_cast<float>(i));
            env.harness().step();
        }
        env.harness().touchEnded(0, centre);
        ASSERT_TRUE(env.waitUntilIdle());
        const Rect end = piece.getSprite()->getBoundingBox();
        if (isUpDown) {
            EXPECT_NEAR(end.getMinY(), home.getMinY(), 1e-3f) << "down to the cell's bottom";
        } else {
            EXPECT_NEAR(end.getMaxX(), home.getMinX(), 1e-3f) << "left to the cell's left edge";
        }
    }
}

}  // namespace

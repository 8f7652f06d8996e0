/*
 * Checks how the player and enemy sprites create, replace and refuse Box2D bodies in a bare world
 * without a board. A test initialises a sprite, hands it the world and then asks for a body
 * through createBody, select or LoadBody, in that order. The fixtures come from the process-wide
 * shape cache, which the test fixture fills before each test and empties afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "BoardTestSupport.h"
#include "Game/Box2D/EnemyBodySprite.h"
#include "Game/Box2D/GB2ShapeCache.h"
#include "Game/Box2D/PlayerBodySprite.h"

namespace {

class PhysicsSpriteTest : public ::testing::Test {
protected:
    // Gravity is zero, as the pieces are seen from above. The cache is shared by the whole
    // process, so it is emptied before the four body files go in; shapes left by an earlier test
    // could otherwise stand in for them.
    PhysicsSpriteTest() : m_world(b2Vec2(0.0f, 0.0f)) {
        GB2ShapeCache& cache = *GB2ShapeCache::sharedGB2ShapeCache();
        cache.reset();
        for (const char* file : {"main_player_body.plist", "main_enemy_1_body.plist",
                                 "main_enemy_3_body.plist", "main_enemy_5_body.plist"}) {
            EXPECT_TRUE(cache.addShapesWithFile(file, 1.0f, 1.0f)) << file;
        }
    }
    ~PhysicsSpriteTest() override { GB2ShapeCache::sharedGB2ShapeCache()->reset(); }

    // Members are built before the constructor body runs, so the environment is up when the body
    // files are loaded, and it is torn down after the world.
    boardtest::BoardEnvironment m_env;
    b2World m_world;
};

// Kinds 0, 1 and 2 map to static, dynamic and kinematic; the cases 7 and -1 show that a number
// outside that range falls back to dynamic.
TEST_F(PhysicsSpriteTest, BodyTypeFromKind) {
    const struct {
        int kind;
        b2BodyType type;
    } cases[] = {{0, b2_staticBody},
                 {1, b2_dynamicBody},
                 {2, b2_kinematicBody},
                 {7, b2_dynamicBody},
                 {-1, b2_dynamicBody}};
    PlayerBodySprite player;
    ASSERT_TRUE(player.init(engine::Vec2{100.0f, 200.0f}, 1.0f, 1.0f));
    player.setWorld(&m_world);
    for (const auto& c : cases) {
        // On the first pass there is no body yet, so this also shows that destroyBody copes with
        // having nothing to destroy.
        player.destroyBody();
        player.createBody(c.kind);
        ASSERT_NE(player.getBody(), nullptr);
        EXPECT_EQ(player.getBody()->GetType(), c.type) << "kind " << c.kind;
    }
}

TEST_F(PhysicsSpriteTest, BodySitsUnderThePictureWithThePictureAsUserData) {
    EnemyBodySprite car;
    ASSERT_TRUE(car.init(engine::Vec2{64.0f, 96.0f}, 3, false, 1.0f, 1.0f));
    car.setWorld(&m_world);
    car.createBody(0);
    b2Body* body = car.getBody();
    ASSERT_NE(body, nullptr);
    // 32 points make one metre: 64 / 32 = 2 and 96 / 32 = 3.
    EXPECT_FLOAT_EQ(body->GetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 3.0f);
    EXPECT_EQ(body->GetAngle(), 0.0f);
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_TRUE(body->IsBullet());
    // The pointer is stored as an engine::Node*, so whoever reads it back must cast to that same
    // type before going on to Sprite.
    EXPECT_EQ(body->GetUserData().pointer,
              reinterpret_cast<std::uintptr_t>(static_cast<engine::Node*>(car.getSprite())));
    ASSERT_NE(body->GetFixtureList(), nullptr);
    EXPECT_EQ(car.getName(), "main_enemy_3");
    EXPECT_EQ(car.getSprite()->getSpriteFrameName(), "main_enemy_3.png");
    EXPECT_EQ(m_world.GetBodyCount(), 1);
}

TEST_F(PhysicsSpriteTest, SelectMakesDynamicBodiesExceptForTypeFive) {
    PlayerBodySprite player;
    ASSERT_TRUE(player.init(engine::Vec2{100.0f, 100.0f}, 1.0f, 1.0f));
    player.setWorld(&m_world);
    player.select();
    EXPECT_EQ(player.getBody()->GetType(), b2_dynamicBody);
    const struct {
        int type;
        b2BodyType expected;
    } cases[] = {{1, b2_dynamicBody}, {3, b2_dynamicBody}, {5, b2_staticBody}};
    for (const auto& c : cases) {
        EnemyBodySprite enemy;
        ASSERT_TRUE(enemy.init(engine::Vec2{200.0f, 100.0f}, c.type, c.type == 1, 1.0f, 1.0f));
        enemy.setWorld(&m_world);
        enemy.select();
        EXPECT_EQ(enemy.getBody()->GetType(), c.expected) << "type " << c.type;
        EXPECT_EQ(enemy.getType(), c.type);
        // The world outlives the enemy of each pass, so the body is taken out before the sprite
        // behind its user data goes.
        enemy.destroyBody();
    }
}

// A second body over a live one would leave the first in the world as a ghost under the same picture.
TEST_F(PhysicsSpriteTest, LoadBodyOverALiveBodyKeepsItAndMakesNoOther) {
    EnemyBodySprite car;
    ASSERT_TRUE(car.init(engine::Vec2{64.0f, 96.0f}, 3, false, 1.0f, 1.0f));
    car.setWorld(&m_world);
    car.createBody(0);
    b2Body* live = car.getBody();
    ASSERT_NE(live, nullptr);
    // In a debug build the statement runs in a child process that must die with this message, so
    // the parent's body is untouched. With NDEBUG it runs right here, must return false, and the
    // checks below then prove that the live body stayed.
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(car.LoadBody("main_enemy_3")), "destroyBody first");
    EXPECT_DEBUG_DEATH(car.select(), "destroyBody first");
    EXPECT_EQ(car.getBody(), live);
    EXPECT_EQ(m_world.GetBodyCount(), 1);
    EXPECT_EQ(live->GetType(), b2_staticBody);
}

TEST_F(PhysicsSpriteTest, MissingFrameFailsInit) {
    EnemyBodySprite enemy;
    EXPECT_FALSE(enemy.init(engine::Vec2{}, 7, false, 1.0f, 1.0f));
    EXPECT_EQ(enemy.getSprite(), nullptr);
}

}  // namespace

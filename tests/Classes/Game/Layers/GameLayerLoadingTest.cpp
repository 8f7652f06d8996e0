/*
 * Checks what the loader makes of stage files: names, tags, z-orders, converted positions, bodies,
 * and the log line for whatever it refuses. Most tests open a stage without starting play and
 * inspect the board as built. A broken object is skipped and the rest of the stage survives,
 * whereas a missing goal, player car, grid or cached body gives no board at all, though the scene
 * itself still opens. Log counts are taken before a stage is built a second time, since each
 * attempt logs again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "BoardTestSupport.h"
#include "Game/Box2D/EnemyBodySprite.h"
#include "Game/Box2D/PlayerBodySprite.h"
#include "Game/Layers/GameLayer.h"
#include "Game/Pieces/CellSprite.h"
#include "Scenes/GameScene.h"
#include "engine/base/Log.h"
#include "engine/scene/TMXTiledMap.h"

namespace {

using boardtest::BoardEnvironment;
using engine::Vec2;

// boardOffsetY on a 320 × 480 window: backdrop height × 0.5633803 × (480 ÷ 568).
constexpr float kOffsetY = 704.0f * 0.5633803f * (480.0f / 568.0f);

// Three digits are a minimum and not a fixed width: 1 is padded to 001, while 1000 keeps all four
// of its digits.
TEST(GameLayerLoadingTest, StageFileNamesHaveAtLeastThreeDigits) {
    const struct {
        int stage;
        const char* file;
    } cases[] = {{1, "stage_001.tmx"},  {7, "stage_007.tmx"},   {42, "stage_042.tmx"},
                 {99, "stage_099.tmx"}, {123, "stage_123.tmx"}, {1000, "stage_1000.tmx"}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameLayer::stageFileName(c.stage), c.file);
    }
}

TEST(GameLayerLoadingTest, ChildrenTakeTheirTagsAndZOrders) {
    BoardEnvironment env;
    ASSERT_NE(env.openStage(1, false), nullptr);
    GameLayer* board = env.board();
    ASSERT_NE(board, nullptr);
    // The formula above comes to about 335.17 points, and object positions on the board are
    // shifted up by it.
    EXPECT_NEAR(board->getBoardOffsetY(), kOffsetY, 1e-3f);

    ASSERT_EQ(board->getEnemies().size(), 3u);
    EXPECT_EQ(board->getEnemies()[0]->getSprite()->getTag(), 8);
    EXPECT_EQ(board->getEnemies()[1]->getSprite()->getTag(), 9);
    EXPECT_EQ(board->getEnemies()[2]->getSprite()->getTag(), 10);
    for (const EnemyBodySprite* enemy : board->getEnemies()) {
        EXPECT_EQ(enemy->getSprite()->getLocalZOrder(), enemy->getSprite()->getTag());
    }
    ASSERT_EQ(board->getCells().size(), 36u);
    // Cells take the tags that follow the last enemy's: with enemies at 8 to 10, the 36 cells get
    // 11 to 46. Their ids start at 1 whatever the number of enemies.
    EXPECT_EQ(board->getCells()[0]->getTag(), 11);
    EXPECT_EQ(board->getCells()[0]->getId(), 1);
    EXPECT_EQ(board->getCells()[35]->getTag(), 46);
    EXPECT_FALSE(board->getCells()[0]->isVisible());

    const auto* map = dynamic_cast<engine::TMXTiledMap*>(board->getChildByTag(GameLayer::kTagMap));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getLocalZOrder(), 1);
    EXPECT_EQ(board->getChildByTag(GameLayer::kTagLot)->getLocalZOrder(), 3);
    const engine::Node* goal = board->getChildByTag(GameLayer::kTagGoal);
    ASSERT_NE(goal, nullptr);
    EXPECT_FALSE(goal->isVisible());
    EXPECT_NEAR(goal->getBoundingBox().getMinY(), -210.0f + kOffsetY, 1e-3f);
    EXPECT_EQ(board->getPlayer()->getSprite()->getTag(), 5);
    EXPECT_EQ(board->getPlayer()->getSprite()->getLocalZOrder(), 5);
    EXPECT_EQ(board->getBlocks().size(), 24u) << "23 walls and one visible block";
    // Both backgrounds share one tag, and a lookup by tag returns a single child, so they are
    // counted by walking the children.
    int backgrounds = 0;
    for (const engine::Node* child : board->getChildren()) {
        backgrounds += child->getTag() == GameLayer::kTagBackground ? 1 : 0;
    }
    EXPECT_EQ(backgrounds, 2);
    EXPECT_EQ(board->getBodyExtraWidth(), 0.0f);
    EXPECT_EQ(board->getBodyExtraHeight(), 0.0f);
    // Every car and block starts with a static body: ground, player, 3 enemies, 24 blocks.
    EXPECT_EQ(board->getWorld()->GetBodyCount(), 29);
    for (const b2Body* body = board->getWorld()->GetBodyList(); body; body = body->GetNext()) {
        EXPECT_EQ(body->GetType(), b2_staticBody);
    }
}

// Blocks are built from the enemy class as type 5 and all share tag 6. Hiding the picture must not
// drop the body, because the 23 hidden blocks are the walls that keep cars on the board.
TEST(GameLayerLoadingTest, InvisibleBlocksKeepTheirBodies) {
    BoardEnvironment env;
    ASSERT_NE(env.openStage(1, false), nullptr);
    int hidden = 0;
    for (const EnemyBodySprite* block : env.board()->getBlocks()) {
        EXPECT_EQ(block->getSprite()->getTag(), 6);
        EXPECT_EQ(block->getType(), 5);
        ASSERT_NE(block->getBody(), nullptr);
        hidden += block->getSprite()->isVisible() ? 0 : 1;
    }
    EXPECT_EQ(hidden, 23);
    EXPECT_TRUE(env.board()->getBlocks().back()->getSprite()->isVisible());
}

TEST(GameLayerLoadingTest, ConvertsAndCentresAStoredObject) {
    // Stored at x 64, y 96, 64 × 128 pixels in a map 960 pixels high: x 32, y 368, 32 × 64 points.
    BoardEnvironment env;
    // The file measures y downwards from the top in pixels, two to a point. The map is 480 points
    // high and the object's top is 48 down, so its bottom is at 480 - 48 - 64 = 368.
    ASSERT_NE(env.openStage(4, false), nullptr);
    ASSERT_EQ(env.board()->getEnemies().size(), 1u);
    const engine::Sprite* car = env.board()->getEnemies()[0]->getSprite();
    // The sprite is placed by its centre: x is 32 + 16 = 48, and y gains half the height, 32, on
    // top of the board's offset.
    EXPECT_NEAR(car->getPositionX(), 48.0f, 1e-3f);
    EXPECT_NEAR(car->getPositionY(), 368.0f + kOffsetY + 32.0f, 1e-3f);
    EXPECT_NEAR(car->getBoundingBox().size.width, 32.0f, 1e-3f);
    EXPECT_NEAR(car->getBoundingBox().size.height, 64.0f, 1e-3f);
}

// Shapes are cached by name, so the second car takes those scaled for the first. Its picture is
// 100 points long, but its body keeps the first car's 80.
TEST(GameLayerLoadingTest, SecondCarOfAKindReusesTheFirstCarsShapes) {
    BoardEnvironment env;
    ASSERT_NE(env.openStage(3, false), nullptr);
    const std::vector<EnemyBodySprite*>& enemies = env.board()->getEnemies();
    ASSERT_EQ(enemies.size(), 2u);
    EXPECT_NEAR(enemies[1]->getSprite()->getBoundingBox().size.width, 100.0f, 1e-3f)
        << "its picture is longer";
    // Vertices are relative to the body's centre, so the largest x is half the length in metres;
    // for 80 points that is 40 / 32 = 1.25. The cast relies on the first fixture being a polygon.
    auto halfLength = [](const EnemyBodySprite& car) {
        const auto* shape = static_cast<const b2PolygonShape*>(car.getBody()->GetFixtureList()->GetShape());
        float maxX = 0.0f;
        for (int i = 0; i < shape->m_count; ++i) {
            maxX = std::max(maxX, shape->m_vertices[i].x);
        }
        return maxX;
    };
    EXPECT_FLOAT_EQ(halfLength(*enemies[0]), 40.0f / 32.0f);
    EXPECT_FLOAT_EQ(halfLength(*enemies[1]), 40.0f / 32.0f)
        << "the body file is loaded once, for the first car";
}

// Each refused object must leave one line and no trace on the board. Tags are given to the cars
// that were kept, so with one car at 8 the first cell gets 9.
TEST(GameLayerLoadingTest, BrokenObjectsAreSkippedWithOneLineEach) {
    BoardEnvironment env;
    engine::LogCapture log;
    ASSERT_NE(env.openStage(904, false), nullptr);
    GameLayer* board = env.board();
    ASSERT_NE(board, nullptr) << "the stage itself is complete";
    ASSERT_EQ(board->getEnemies().size(), 1u) << "only the good type-1 car";
    EXPECT_EQ(board->getEnemies()[0]->getSprite()->getTag(), 8);
    EXPECT_EQ(board->getCells()[0]->getTag(), 9) << "skipped objects take no tag";
    EXPECT_EQ(log.count("stage_904.tmx: group 'enemy' object 2: no \"upndown\"; skipped"), 1);
    EXPECT_EQ(
        log.count("stage_904.tmx: group 'enemy' object 3: its \"name\" 'car' is not a whole number; skipped"),
        1);
    EXPECT_EQ(log.count("stage_904.tmx: group 'enemy' object 4: no car type 9 (1 to 5); skipped"), 1);
}

// A piece without its cached body would be a car without fixtures, passing through every wall.
TEST(GameLayerLoadingTest, APieceWithoutItsCachedBodyRefusesTheStage) {
    const struct {
        const char* what;
        std::vector<std::string> searchPaths;
        const char* line;      // the stage's one line
        const char* bodyFile;  // the body file's own line, or null when the file reads well
    } cases[] = {
        {"no body files",
         {"nobodies", "images"},
         "stage_002.tmx: no body 'main_player' in the body cache",
         "main_player_body.plist: cannot read the body file"},
        {"a body file without the name asked for",
         {"misnamed", "stages", "images"},
         "stage_002.tmx: no body 'main_enemy_4' in the body cache",
         nullptr},
    };
    for (const auto& c : cases) {
        BoardEnvironment env(boardtest::boardFixtureDir(), c.searchPaths);
        engine::LogCapture log;
        EXPECT_EQ(GameLayer::create(kGameModeNormal, nullptr, 2), nullptr) << c.what;
        EXPECT_EQ(log.count(c.line), 1) << c.what;
        // Matches the start of the message whatever name follows, so a second line about another
        // piece would be caught too: loading has to stop at the first missing body.
        EXPECT_EQ(log.count("no body '"), 1) << c.what << ": one line for the missing body";
        if (c.bodyFile) {
            EXPECT_EQ(log.count(c.bodyFile), 1) << c.what;
        }
        // The direct call above shows that create returns null; this one shows that the scene
        // accepts that and opens without a board.
        GameScene* scene = env.openStage(2);
        ASSERT_NE(scene, nullptr) << "the screen still comes up";
        EXPECT_EQ(scene->getGameLayer(), nullptr) << c.what;
    }
}

// Every stage here lacks something the board cannot do without, or has no readable file, and the
// one line logged must name the cause.
TEST(GameLayerLoadingTest, StagesThatCannotBeBuiltGiveNoBoard) {
    const struct {
        int stage;
        const char* line;
    } cases[] = {
        {900, "stage_900.tmx: no goal marker"},
        {901, "stage_901.tmx: no player car"},
        {902, "stage_902.tmx: the group 'grid' has no cells"},
        {903, "stage_903.tmx: no object group 'grid'"},
        {905, "stage_905.tmx: file not found or unreadable"},
    };
    for (const auto& c : cases) {
        BoardEnvironment env;
        engine::LogCapture log;
        EXPECT_EQ(GameLayer::create(kGameModeNormal, nullptr, c.stage), nullptr) << c.stage;
        EXPECT_EQ(log.count(c.line), 1) << c.stage;
        GameScene* scene = env.openStage(c.stage);
        ASSERT_NE(scene, nullptr) << "the screen still comes up";
        EXPECT_EQ(scene->getGameLayer(), nullptr);
        // A touch in the middle of the 320 × 480 window, followed by two frames, shows that the
        // scene handles input and updates with no board behind it.
        env.harness().tap(engine::Vec2{160.0f, 240.0f});
        env.harness().step(2);
    }
}

}  // namespace

/*
 * Creates the player, enemy and cell sprites and checks the frame, size and properties they start
 * with. The frames live in a shared cache, which the board environment has to fill before a piece
 * is created; with the cache emptied, create() gives null.
 */
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "Game/Pieces/CellSprite.h"
#include "Game/Pieces/EnemySprite.h"
#include "Game/Pieces/PlayerSprite.h"
#include "engine/io/SpriteFrameCache.h"

namespace {

TEST(PiecesTest, TemplatesShowTheirFrames) {
    boardtest::BoardEnvironment env;
    const PlayerSprite* player = PlayerSprite::create();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getSpriteFrameName(), "main_player.png");
    EXPECT_FLOAT_EQ(player->getContentSize().width, 36.0f);
    EXPECT_FLOAT_EQ(player->getContentSize().height, 80.0f);

    const EnemySprite* enemy = EnemySprite::create("main_enemy_3.png", false);
    ASSERT_NE(enemy, nullptr);
    EXPECT_FALSE(enemy->getIsUpDown());
    EXPECT_EQ(enemy->getName(), "main_enemy_3.png");
    EXPECT_EQ(enemy->getSpriteFrameName(), "main_enemy_3.png");
    EXPECT_TRUE(EnemySprite::create("main_enemy_1.png", true)->getIsUpDown());
}

TEST(PiecesTest, CellKeepsItsIdAndFitsItsObject) {
    boardtest::BoardEnvironment env;
    CellSprite* cell = CellSprite::create();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getId(), 0);
    cell->setId(17);
    EXPECT_EQ(cell->getId(), 17);
    // A 64 × 64 object at (100, 200), fitted as the board fits it.
    cell->setScaleX(64.0f / cell->getBoundingBox().size.width);
    // Setting the x scale left the height alone, so this still divides by the unscaled height.
    cell->setScaleY(64.0f / cell->getBoundingBox().size.height);
    // The box reaches 32 to either side of the position, so x 132 spans 100 to 164 and y 232 spans
    // 200 to 264.
    cell->setPosition(100.0f + 32.0f, 200.0f + 32.0f);
    const engine::Rect box = cell->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), 100.0f);
    EXPECT_FLOAT_EQ(box.getMaxX(), 164.0f);
    EXPECT_FLOAT_EQ(box.getMinY(), 200.0f);
    EXPECT_FLOAT_EQ(box.getMaxY(), 264.0f);
}

TEST(PiecesTest, MissingFramesGiveNoPiece) {
    boardtest::BoardEnvironment env;
    // Must follow the environment, which would otherwise have the frames in place again.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    EXPECT_EQ(CellSprite::create(), nullptr);
    EXPECT_EQ(PlayerSprite::create(), nullptr);
    EXPECT_EQ(EnemySprite::create("main_enemy_1.png", true), nullptr);
}

}  // namespace

// A game screen interrupted the way phones interrupt apps: sent to the background in the middle of a
// drag, after the clear, or under the hint offer. Nothing the player did may be lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/PrivateUserDefault.h"
#include "Game/Box2D/EnemyBodySprite.h"
#include "Game/Box2D/PlayerBodySprite.h"
#include "Game/Layers/GameLayer.h"
#include "Game/Layers/PauseLayer.h"
#include "GameSceneScreenFixture.h"
#include "Scenes/EndingScene.h"
#include "Scenes/SelectScene.h"
#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"

namespace {

using engine::Vec2;

class GameSceneInterruptionTest : public gametest::GameSceneScreenFixture {
protected:
    static bool enginePaused() { return engine::Director::getInstance()->isPaused(); }
    // The bottom edge of grid row `row` in window points.
    static float rowBottom(const GameLayer& board, int row) {
        return -172.0f + 40.0f * static_cast<float>(row) + board.getBoardOffsetY();
    }
    static float bottomOf(const PhysicsSprite& car) { return car.getSprite()->getBoundingBox().getMinY(); }
    // Taps the pause menu's game button.
    void resumeFromThePauseMenu(GameScene& game) {
        engine::Node* layer = game.getChildByTag(GameScene::kTagPauseLayer);
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(layer->getChildByTag(2), nullptr) << "the pause menu, not the hint offer";
        harness.tap(centreOf(*layer->getChildByTag(2)->getChildren()[1]));
    }
    bool waitUntilIdle(GameLayer& board) {
        for (int frame = 0; frame < 600 && !board.isIdle(); ++frame) {
            harness.step();
        }
        return board.isIdle();
    }
};

// Stage 1: the player car in column 3, rows 3 and 4, with row 5 free above it. Half a cell up, then the
// app is hidden and the finger lifts while it is; the game is resumed from its pause menu.
TEST_F(GameSceneInterruptionTest, LiftWhileHiddenIsNotLostAndALaterTapCountsNothing) {
    GameScene* game = open(1);
    ASSERT_NE(game, nullptr);
    startPlay();
    GameLayer& board = *game->getGameLayer();
    const PlayerBodySprite& player = *board.getPlayer();
    ASSERT_NEAR(bottomOf(player), rowBottom(board, 3), 1e-3f);
    const Vec2 from = centreOf(*player.getSprite());
    harness.touchBegan(0, from);
    harness.step();
    for (int i = 1; i <= 8; ++i) {
        harness.touchMoved(0, from + Vec2{0.0f, 4.0f * static_cast<float>(i)});
        harness.step();
    }
    harness.step(20);
    harness.enterBackground();
    harness.touchEnded(0, from + Vec2{0.0f, 32.0f});
    harness.enterForeground();
    resumeFromThePauseMenu(*game);
    ASSERT_TRUE(waitUntilIdle(board)) << "the car was left under its drag joint";
    EXPECT_NEAR(bottomOf(player), rowBottom(board, 4), 0.5f) << "snapped on into row 4";
    EXPECT_EQ(game->getScore(), 1);

    // A later tap on an empty cell (column 5, row 0) moves nothing and counts nothing.
    const Vec2 empty{260.0f, rowBottom(board, 0) + 20.0f};
    harness.touchBegan(0, empty);
    harness.step();
    harness.touchEnded(0, empty);
    ASSERT_TRUE(waitUntilIdle(board));
    EXPECT_NEAR(bottomOf(player), rowBottom(board, 4), 0.5f);
    EXPECT_EQ(game->getScore(), 1);
}

// Between the clear and the end of the game (the player car driving off), a trip to the background opens
// no pause menu: the way to the result screen goes on and the clear is saved.
TEST_F(GameSceneInterruptionTest, ClearedBoardGoesOnToTheResultScreenThroughTheBackground) {
    GameScene* game = open(1);
    ASSERT_NE(game, nullptr);
    startPlay();
    GameLayer& board = *game->getGameLayer();
    // The horizontal car under the player slides two cells aside; then the player drives into the exit.
    EnemyBodySprite* blocker = nullptr;
    for (EnemyBodySprite* enemy : board.getEnemies()) {
        blocker = !enemy->getIsUpDown() && enemy->getType() != 5 ? enemy : blocker;
    }
    ASSERT_NE(blocker, nullptr);
    const Vec2 side = centreOf(*blocker->getSprite());
    drag(side, side - Vec2{80.0f, 0.0f});
    const Vec2 car = centreOf(*board.getPlayer()->getSprite());
    harness.touchBegan(0, car);
    harness.step();
    for (int i = 1; i <= 45 && !board.getIsCleared(); ++i) {
        harness.touchMoved(0, car - Vec2{0.0f, 4.0f * static_cast<float>(i)});
        harness.step();
    }
    harness.touchEnded(0, car - Vec2{0.0f, 180.0f});
    ASSERT_TRUE(board.getIsCleared());
    ASSERT_FALSE(game->getIsGameOver());

    harness.enterBackground();
    EXPECT_EQ(game->getChildByTag(GameScene::kTagPauseLayer), nullptr);
    harness.enterForeground();
    EXPECT_FALSE(enginePaused());
    harness.advance(2.2);
    ASSERT_NE(runningScreen<EndingScene>(), nullptr);
    EXPECT_TRUE(runningScreen<EndingScene>()->getIsSuccess());
    EXPECT_TRUE(PrivateUserDefault::getIsUnlockedStage(1));
}

// The hint offer is up when the app is hidden and shown again; the player then accepts and watches the
// video to its end. The hint comes, counts down and play goes on.
TEST_F(GameSceneInterruptionTest, HintOfferThroughTheBackgroundStillGivesTheHint) {
    GameScene* game = open(2);
    ASSERT_NE(game, nullptr);
    startPlay();
    tapHud(*game, 2);
    auto* layer = dynamic_cast<PauseLayer*>(game->getChildByTag(GameScene::kTagPauseLayer));
    ASSERT_NE(layer, nullptr);
    harness.enterBackground();
    harness.enterForeground();
    ASSERT_NE(layer->getChildByTag(4), nullptr) << "still the offer";
    harness.tap(centreOf(*layer->getChildByTag(4)->getChildren()[0]));
    ads.didVideoAdShowFinish(true);
    harness.step(2);
    auto* frame = dynamic_cast<engine::Sprite*>(layer->getChildByTag(9));
    ASSERT_NE(frame, nullptr) << "the watched video gave no hint";
    EXPECT_EQ(frame->getSpriteFrameName(), "hints_count_frame.png");
    environment.audio().clearCalls();
    ads.reportVideoAdClosed();
    harness.step(2);
    harness.advance(6.3);
    EXPECT_EQ(game->getChildByTag(GameScene::kTagPauseLayer), nullptr) << "the countdown ran to its end";
    EXPECT_FALSE(enginePaused());
    EXPECT_FALSE(game->getGameLayer()->isPaused());
    EXPECT_TRUE(PrivateUserDefault::getIsInGame());
}

// RESET, then a pause before the next frame (the pause button, or the app hidden and shown again): the
// reset goes on, and the new board comes in, unpaused, and answers.
TEST_F(GameSceneInterruptionTest, PauseRightAfterResetLetsTheNewBoardComeIn) {
    const struct {
        const char* what;
        bool isBackground;
    } cases[] = {{"the pause button", false}, {"the background", true}};
    for (const auto& c : cases) {
        GameScene* game = open(4);
        ASSERT_NE(game, nullptr);
        startPlay();
        tapHud(*game, 3);
        if (c.isBackground) {
            harness.enterBackground();
            harness.enterForeground();
        } else {
            tapHud(*game, 4);
        }
        EXPECT_EQ(game->getChildByTag(GameScene::kTagPauseLayer), nullptr) << c.what;
        harness.advance(0.7);
        GameScene* fresh = running();
        ASSERT_NE(fresh, nullptr) << c.what << ": the fade never ended";
        EXPECT_NE(fresh, game) << c.what;
        EXPECT_FALSE(enginePaused()) << c.what;
        startPlay();
        EXPECT_TRUE(fresh->getIsGameStart()) << c.what << ": the new board does not answer";
        tapHud(*fresh, 4);
        EXPECT_NE(fresh->getChildByTag(GameScene::kTagPauseLayer), nullptr) << c.what;
        resumeFromThePauseMenu(*fresh);
        EXPECT_FALSE(enginePaused()) << c.what;
    }
}

// The way back from a stage that cannot be built, then the pause button in the same frame: stage select
// comes in.
TEST_F(GameSceneInterruptionTest, PauseRightAfterLeavingABrokenStageLetsStageSelectComeIn) {
    GameScene* game = open(999);
    ASSERT_NE(game, nullptr);
    harness.tap({160.0f, 240.0f});
    tapHud(*game, 4);
    EXPECT_EQ(game->getChildByTag(GameScene::kTagPauseLayer), nullptr);
    harness.advance(0.4);
    EXPECT_NE(runningScreen<SelectScene>(), nullptr);
    EXPECT_FALSE(enginePaused());
}

}  // namespace

/*
 * Checks a game screen's wiring and its reactions by calling it directly, mostly without simulated
 * touches. Apart from the first test, which builds its scene itself, the tests get their screen
 * from a BoardEnvironment, created first and kept alive while the screen is used. Calls go in
 * through the screen's delegate interfaces or its own methods, and results are read back from the
 * screen, its board, the audio state or the captured log.
 */
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "Game/Layers/GameLayer.h"
#include "Game/Layers/InputLayer.h"
#include "Scenes/GameScene.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace {

using boardtest::BoardEnvironment;

TEST(GameSceneTest, SceneHoldsTheScreenWhichHoldsTheBoardAndTheInputLayer) {
    BoardEnvironment env;
    engine::Scene* scene = GameScene::createScene(kGameModeNormal, 2, true);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    auto* screen = dynamic_cast<GameScene*>(scene->getChildByTag(GameScene::kTagInScene));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getStageId(), 2);
    EXPECT_EQ(screen->getStage(), 2);
    EXPECT_EQ(screen->getGameMode(), kGameModeNormal);
    EXPECT_TRUE(screen->getWithSplashAd());
    EXPECT_EQ(screen->getScore(), 0);
    EXPECT_FALSE(screen->getIsGameStart());
    EXPECT_FALSE(screen->getIsGameOver());
    EXPECT_FALSE(screen->getIsSuccess());

    GameLayer* board = screen->getGameLayer();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getLocalZOrder(), 1);
    EXPECT_EQ(board->getParent(), screen);
    // The cast selects the delegate base of the screen, so both sides compare as the same pointer
    // type.
    EXPECT_EQ(board->getDelegate(), static_cast<GameLayerDelegate*>(screen));
    EXPECT_EQ(board->getStage(), 2);
    auto* input = dynamic_cast<InputLayer*>(screen->getChildByTag(GameScene::kTagInputLayer));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->getLocalZOrder(), 2);
    EXPECT_EQ(input->getDelegate(), static_cast<InputLayerDelegate*>(board));
    // The scene has only been created here, not run, and has no HUD menu yet.
    EXPECT_EQ(screen->getPauseMenu(), nullptr);
}

TEST(GameSceneTest, StartingPlayStartsTheBoardsUpdate) {
    BoardEnvironment env;
    GameScene* screen = env.openStage(2, false);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(env.board()->getIsUpdating());
    static_cast<HelpDelegate*>(screen)->startGame();
    EXPECT_TRUE(screen->getIsGameStart());
    EXPECT_TRUE(env.board()->getIsUpdating());
}

TEST(GameSceneTest, CountsMovesAndLogsThem) {
    BoardEnvironment env;
    GameScene* screen = env.openStage(2);
    // Capturing starts after the stage is open, so the count below covers just the two updates.
    engine::LogCapture log;
    GameLayerDelegate& delegate = *screen;
    delegate.updateScore();
    delegate.updateScore();
    EXPECT_EQ(delegate.getScore(), 2);
    EXPECT_EQ(env.board()->getScore(), 2);
    EXPECT_EQ(log.count("score is 2"), 1);
}

TEST(GameSceneTest, AddScoreAddsTheDifferenceOfTwoPowers) {
    const struct {
        int a;
        int b;
        int added;
    } cases[] = {{1, 3, 4}, {3, 3, 7}, {0, 5, 0}, {2, 1, 1}};
    for (const auto& c : cases) {
        // A new screen for each case starts from score 0, so the total equals the amount added.
        BoardEnvironment env;
        GameScene* screen = env.openStage(2);
        screen->addScore(c.a, c.b);
        EXPECT_EQ(screen->getScore(), c.added) << c.a << ", " << c.b;
    }
}

TEST(GameSceneTest, EndGameHappensOnce) {
    BoardEnvironment env;
    GameScene* screen = env.openStage(2);
    // Music must be playing first, or the check that ending the game stops it would prove nothing.
    env.audio().playBackgroundMusic("BGM_main.mp3", true);
    screen->endGame(true);
    EXPECT_TRUE(screen->getIsGameOver());
    EXPECT_TRUE(screen->getIsSuccess());
    EXPECT_FALSE(env.audio().isBackgroundMusicPlaying());
    // Passing the opposite result makes an overwrite by the second call visible.
    screen->endGame(false);
    EXPECT_TRUE(screen->getIsSuccess()) << "the second end is ignored";
}

TEST(GameSceneTest, AStageWithoutABoardStillGivesAScreen) {
    BoardEnvironment env;
    GameScene* screen = env.openStage(905);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getGameLayer(), nullptr);
    auto* input = dynamic_cast<InputLayer*>(screen->getChildByTag(GameScene::kTagInputLayer));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->getDelegate(), nullptr);
    // With no board and a null input delegate, the tap and the following frame pass by getting
    // through without a crash.
    env.harness().tap(engine::Vec2{160.0f, 240.0f});
    env.harness().step();
}

}  // namespace

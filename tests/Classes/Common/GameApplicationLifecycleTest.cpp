/*
 * Sends a game screen to the background and back and checks what is paused in each state. The
 * fixture launches the game, replaces the scene with stage 1 and keeps a pointer to its GameScene.
 * A running game gets a pause layer and stays paused on return, while the other states resume with
 * the engine. The tests tell the director's paused state from its animating state, since only the
 * second always follows the foreground.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Common/PrivateUserDefault.h"
#include "LaunchedGame.h"
#include "Scenes/GameScene.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace {

// The game launched on the committed assets, showing the game screen of stage 1.
class GameApplicationLifecycle : public ::testing::Test, protected gametest::LaunchedGame {
protected:
    GameApplicationLifecycle() : LaunchedGame(engine::Size{640, 960}) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(launch());
        engine::Director::getInstance()->replaceScene(GameScene::createScene(kGameModeNormal, 1, false));
        // The game screen is looked up only after frames have run with the new scene.
        harness.step(2);
        game = screen<GameScene>();
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(PrivateUserDefault::getIsInGame()) << "a built game screen sets the in-game flag";
    }

    // Counts the direct children carrying the pause tag instead of looking one up, so that a
    // second menu on top of the first is noticed.
    int pauseLayers() const {
        int count = 0;
        for (engine::Node* child : game->getChildren()) {
            count += child->getTag() == GameScene::kTagPauseLayer ? 1 : 0;
        }
        return count;
    }

    // Points into a scene this fixture does not own; after a scene change it must be looked up
    // again, as the loop over states does.
    GameScene* game = nullptr;
};

TEST_F(GameApplicationLifecycle, RunningGameIsPausedWithItsMenuAndStaysPaused) {
    game->startGame();
    harness.step(1);
    engine::Director* director = engine::Director::getInstance();
    ASSERT_FALSE(director->isPaused());

    harness.enterBackground();
    EXPECT_EQ(pauseLayers(), 1);
    EXPECT_TRUE(director->isPaused());
    EXPECT_FALSE(director->isAnimating());
    harness.enterForeground();
    EXPECT_TRUE(director->isPaused()) << "the game waits behind its pause menu";
    EXPECT_TRUE(director->isAnimating());

    harness.enterBackground();
    harness.enterForeground();
    EXPECT_EQ(pauseLayers(), 1) << "a second background adds no second menu";
    EXPECT_TRUE(director->isPaused());
}

// In these states the handlers pause and resume the engine only.
TEST_F(GameApplicationLifecycle, OtherStatesPauseOnlyTheEngine) {
    const struct {
        const char* name;
        // Runs on a fresh screen after its first frame and brings it into the named state.
        std::function<void(GameScene&)> prepare;
    } cases[] = {
        {"before the game has started", [](GameScene&) {}},
        {"after the game is over",
         [](GameScene& scene) {
             scene.startGame();
             scene.setIsGameOver(true);
         }},
        {"with the in-game flag off",
         [](GameScene& scene) {
             scene.startGame();
             PrivateUserDefault::setIsInGame(false);
         }},
    };
    for (const auto& c : cases) {
        // A new screen for each case keeps the started and game-over states of the case before
        // from leaking in.
        engine::Director::getInstance()->replaceScene(GameScene::createScene(kGameModeNormal, 1, false));
        harness.step(1);
        game = screen<GameScene>();
        ASSERT_NE(game, nullptr) << c.name;
        c.prepare(*game);
        harness.step(1);

        harness.enterBackground();
        EXPECT_EQ(pauseLayers(), 0) << c.name;
        EXPECT_TRUE(engine::Director::getInstance()->isPaused()) << c.name;
        harness.enterForeground();
        EXPECT_FALSE(engine::Director::getInstance()->isPaused()) << c.name;
        EXPECT_TRUE(engine::Director::getInstance()->isAnimating()) << c.name;
    }
}

TEST_F(GameApplicationLifecycle, DuringATransitionOnlyTheEngineIsPaused) {
    game->startGame();
    harness.step(1);
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.3f, GameScene::createScene(kGameModeNormal, 2, false)));
    harness.step(2);
    // Proves that the 0.3 second fade is still the running scene after two steps; otherwise the
    // case would test an ordinary screen.
    ASSERT_NE(dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene()),
              nullptr);

    harness.enterBackground();
    // game is still the outgoing stage 1 screen, which was started and would get a pause layer if
    // it were running outside a transition.
    EXPECT_EQ(pauseLayers(), 0);
    harness.enterForeground();
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
}

}  // namespace

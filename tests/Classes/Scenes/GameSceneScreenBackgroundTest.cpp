/*
 * Checks what going to the background and coming back do to a game screen in four phases: during
 * play, after the end, behind the help overlay and during a hint countdown. Each test opens a
 * stage through the fixture, brings it to its phase, hides and shows the application, and reads
 * the Director's pause state and the number of pause layers. Only the play phase may add a layer
 * and stay paused on return; in the other three the engine resumes by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/PrivateUserDefault.h"
#include "Game/Layers/PauseLayer.h"
#include "GameSceneScreenFixture.h"
#include "Scenes/EndingScene.h"
#include "engine/app/Director.h"

namespace {

// The application going to the background and coming back while a game screen runs.
class GameSceneBackgroundTest : public gametest::GameSceneScreenFixture {
protected:
    // Counts by type, since a lookup by tag gives one node and would hide a second layer with the
    // same tag.
    int pauseLayers(GameScene& game) const {
        int count = 0;
        for (engine::Node* child : game.getChildren()) {
            count += dynamic_cast<PauseLayer*>(child) != nullptr ? 1 : 0;
        }
        return count;
    }
    static bool enginePaused() { return engine::Director::getInstance()->isPaused(); }
};

TEST_F(GameSceneBackgroundTest, DuringPlayOpensThePauseMenuOnceAndStaysPaused) {
    GameScene* game = open(4);
    ASSERT_NE(game, nullptr);
    startPlay();
    gametest::clearHostRequests();
    harness.enterBackground();
    EXPECT_TRUE(enginePaused());
    ASSERT_EQ(pauseLayers(*game), 1);
    EXPECT_NE(game->getChildByTag(8)->getChildByTag(1), nullptr) << "the pause menu's panel, not the hint";
    EXPECT_EQ(gametest::hostRequests(), (std::vector<std::string>{"showIconAd(3)"}));
    harness.enterForeground();
    harness.step(10);
    EXPECT_TRUE(enginePaused()) << "still frozen behind the menu";
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    // A second trip with the menu open must neither stack another layer nor unfreeze the engine on
    // return.
    harness.enterBackground();
    harness.enterForeground();
    EXPECT_EQ(pauseLayers(*game), 1);
    EXPECT_TRUE(enginePaused());

    // Child 1 of the pause menu resumes play. The tap must get through although the Director is
    // paused.
    engine::Node* gameButton = game->getChildByTag(8)->getChildByTag(2)->getChildren()[1];
    harness.tap(centreOf(*gameButton));
    EXPECT_FALSE(enginePaused());
    EXPECT_EQ(pauseLayers(*game), 0);
    EXPECT_TRUE(game->getPauseMenu()->isEnabled());
}

TEST_F(GameSceneBackgroundTest, AfterTheEndTheWayToTheResultScreenGoesOn) {
    GameScene* game = open(4);
    ASSERT_NE(game, nullptr);
    startPlay();
    game->endGame(true);
    harness.enterBackground();
    EXPECT_EQ(pauseLayers(*game), 0);
    EXPECT_TRUE(enginePaused());
    harness.enterForeground();
    EXPECT_FALSE(enginePaused());
    harness.advance(0.8);
    EXPECT_NE(runningScreen<EndingScene>(), nullptr);
}

TEST_F(GameSceneBackgroundTest, BeforeTheStartOnlyTheEngineStops) {
    GameScene* game = open(4);
    ASSERT_NE(game, nullptr);
    harness.enterBackground();
    EXPECT_TRUE(enginePaused());
    EXPECT_EQ(pauseLayers(*game), 0);
    harness.enterForeground();
    EXPECT_FALSE(enginePaused());
    EXPECT_NE(game->getChildByTag(7), nullptr) << "the help overlay is still up";
    startPlay();
    EXPECT_TRUE(game->getIsGameStart());
}

TEST_F(GameSceneBackgroundTest, DuringTheHintOnlyTheEngineStopsAndTheCountdownGoesOn) {
    GameScene* game = open(2);
    ASSERT_NE(game, nullptr);
    startPlay();
    PauseLayer* layer = watchHintVideo(*game);
    ASSERT_NE(layer, nullptr);
    ads.reportVideoAdClosed();
    harness.step(2);
    // One count goes each second from 5, so 2.5 s after the close report the label reads 3.
    harness.advance(2.5);
    EXPECT_EQ(countText(*layer), "3");

    harness.enterBackground();
    EXPECT_TRUE(enginePaused());
    EXPECT_EQ(pauseLayers(*game), 1) << "the in-game flag is off: no pause menu";
    harness.step(120);
    harness.enterForeground();
    EXPECT_FALSE(enginePaused());
    EXPECT_EQ(countText(*layer), "3") << "the countdown stood still while hidden";
    // 2.5 + 0.6 = 3.1 s turns 3 into 2; 3.2 s more makes 6.3 s, past the layer's closing.
    harness.advance(0.6);
    EXPECT_EQ(countText(*layer), "2");
    harness.advance(3.2);
    EXPECT_EQ(game->getChildByTag(8), nullptr) << "closed once the countdown went on to its end";
    EXPECT_TRUE(PrivateUserDefault::getIsInGame());
    EXPECT_FALSE(game->getGameLayer()->isPaused());
}

}  // namespace

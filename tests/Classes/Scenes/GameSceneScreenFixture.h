#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "Game/Layers/GameLayer.h"
#include "Game/Layers/PauseLayer.h"
#include "LaunchedGame.h"
#include "Scenes/GameScene.h"
#include "ScriptedVideoAds.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"

namespace gametest {

/// A game screen run from launch on the committed art and stages, with a scripted video side.
class GameSceneScreenFixture : public ScreenFixture {
protected:
    // Leaves the game screen while the scripted video side still exists.
    void TearDown() override {
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        harness.step();
    }

    /// Runs the game screen of `stage` as stage select (false) or a next stage or reset (true) opens it,
    /// without a transition, and forgets the calls made so far.
    GameScene* open(int stage, bool withSplashAd = false) {
        gametest::clearHostRequests();
        environment.audio().clearCalls();
        engine::Director::getInstance()->replaceScene(
            GameScene::createScene(kGameModeNormal, stage, withSplashAd));
        harness.step();
        return running();
    }
    /// The game screen of the running scene, or null.
    static GameScene* running() {
        engine::Scene* current = engine::Director::getInstance()->getRunningScene();
        return current != nullptr ? dynamic_cast<GameScene*>(current->getChildByTag(GameScene::kTagInScene))
                                  : nullptr;
    }
    /// The running scene's own layer of type `T` (the screen every scene holds as its only child).
    template <typename T>
    static T* runningScreen() {
        return testsupport::screenOf<T>(engine::Director::getInstance()->getRunningScene());
    }
    /// Item `index` of the HUD menu: stage frame, moves frame, hint, reset, pause.
    engine::MenuItem* hudItem(GameScene& game, std::size_t index) {
        engine::Menu* menu = game.getPauseMenu();
        if (menu == nullptr || menu->getChildren().size() <= index) {
            return nullptr;
        }
        return dynamic_cast<engine::MenuItem*>(menu->getChildren()[index]);
    }
    /// Taps the HUD item `index`.
    void tapHud(GameScene& game, std::size_t index) {
        engine::MenuItem* item = hudItem(game, index);
        ASSERT_NE(item, nullptr);
        harness.tap(centreOf(*item));
    }
    /// Taps the help overlay and lets its fade-out end: play has started.
    void startPlay() {
        harness.tap(engine::Vec2{160.0f, 200.0f});
        harness.advance(0.2);
    }
    /// Opens the hint offer of `game` and accepts it. Returns the pause layer, or null.
    PauseLayer* acceptHintOffer(GameScene& game) {
        tapHud(game, 2);
        auto* layer = dynamic_cast<PauseLayer*>(game.getChildByTag(GameScene::kTagPauseLayer));
        if (layer == nullptr || layer->getChildByTag(4) == nullptr) {
            ADD_FAILURE() << "no hint offer";
            return nullptr;
        }
        harness.tap(centreOf(*layer->getChildByTag(4)->getChildren()[0]));
        return layer;
    }
    /// Accepts the hint offer of `game` and lets the host report a watched video: the hint map shows.
    /// Returns the pause layer, or null.
    PauseLayer* watchHintVideo(GameScene& game) {
        PauseLayer* layer = acceptHintOffer(game);
        if (layer != nullptr) {
            ads.didVideoAdShowFinish(true);
            harness.step(2);
        }
        return layer;
    }
    /// The hint countdown's label text, empty when there is none.
    static std::string countText(const PauseLayer& layer) {
        auto* label = dynamic_cast<engine::Label*>(layer.getChildByTag(10));
        return label != nullptr ? label->getString() : "";
    }
    /// Drags with finger 0 from `from` to `to` at 4 points a frame, holds, lifts, and waits until the
    /// board is idle again.
    void drag(engine::Vec2 from, engine::Vec2 to) {
        harness.touchBegan(0, from);
        harness.step();
        const engine::Vec2 way = to - from;
        const float length = std::sqrt(way.x * way.x + way.y * way.y);
        const int steps = std::max(1, static_cast<int>(std::ceil(length / 4.0f)));
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            harness.touchMoved(0, engine::Vec2{from.x + way.x * t, from.y + way.y * t});
            harness.step();
        }
        harness.step(10);
        harness.touchEnded(0, to);
        for (int frame = 0; frame < 600; ++frame) {
            GameScene* game = running();
            GameLayer* board = game != nullptr ? game->getGameLayer() : nullptr;
            if (board == nullptr || board->isIdle()) {
                return;
            }
            harness.step();
        }
        ADD_FAILURE() << "the board never came to rest";
    }

    ScriptedVideoAds ads;
};

}  // namespace gametest

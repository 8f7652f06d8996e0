/*
 * Builds the headless board that the game tests play on and drives it with fingers and frames. The
 * constructor sets up the window and assets without launching the application. openStage then runs
 * a stage's scene and keeps its game screen, which board and waitUntilIdle read, while drag sends
 * touches through the harness. Frames pass when the harness is stepped, so a test has to step it
 * to see what a touch leads to.
 */
#include "BoardTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Common/PrivateUserDefault.h"
#include "Game/Box2D/PhysicsSprite.h"
#include "Game/Layers/GameLayer.h"
#include "Scenes/GameScene.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/scene/Scene.h"

namespace boardtest {

std::string boardFixtureDir() {
    return std::string(ZENTROVA_FIXTURE_DIR) + "/board";
}

BoardEnvironment::BoardEnvironment(const std::string& assetRoot, const std::vector<std::string>& searchPaths)
    : m_game(assetRoot), m_harness(engine::Size{640.0f, 960.0f}) {
    engine::Director* director = engine::Director::getInstance();
    director->setContentScaleFactor(2.0f);
    director->getOpenGLView()->setDesignResolutionSize(320.0f, 480.0f, engine::ResolutionPolicy::FixedWidth);
    // The search paths come before the sheet is loaded, because the sheet is named without its
    // folder.
    engine::FileUtils::getInstance().setSearchPaths(searchPaths);
    const bool hasSheet =
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("main_gameimage.plist");
    // ASSERT cannot be used here: it returns from the function, which does not compile in a
    // constructor.
    EXPECT_TRUE(hasSheet) << "the board's sprite sheet is missing";
    PrivateUserDefault::setSound(true);
}

// Defined here because the header only forward-declares GameScene, and releasing the held
// reference needs the full type.
BoardEnvironment::~BoardEnvironment() = default;

GameScene* BoardEnvironment::openStage(int stage, bool start) {
    engine::Scene* scene = GameScene::createScene(kGameModeNormal, stage, false);
    if (!scene) {
        return nullptr;
    }
    engine::Director::getInstance()->runWithScene(scene);
    // The game screen is a child of the created scene, found by its tag. If that child is missing
    // or of another type, m_scene becomes null and so does the result.
    m_scene =
        engine::RefPtr<GameScene>(dynamic_cast<GameScene*>(scene->getChildByTag(GameScene::kTagInScene)));
    if (m_scene) {
        // The board's tests begin past the help overlay; with `start`, play starts as its tap starts it.
        m_scene->removeChildByTag(GameScene::kTagHelpLayer);
        if (start) {
            m_scene->startGame();
        }
    }
    return m_scene.get();
}

GameLayer* BoardEnvironment::board() const {
    return m_scene ? m_scene->getGameLayer() : nullptr;
}

// Matches the file name exactly and counts from the start of the recording, so a test of one
// action compares the count before and after it.
int BoardEnvironment::effectCount(const std::string& file) {
    const std::vector<engine::AudioCall>& calls = audio().calls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const engine::AudioCall& call) {
        return call.operation == "playEffect" && call.file == file;
    }));
}

void BoardEnvironment::drag(int id, engine::Vec2 from, engine::Vec2 to, float stepPoints, int holdFrames) {
    m_harness.touchBegan(id, from);
    m_harness.step();
    const engine::Vec2 delta = to - from;
    // A drag of 10 points at 4 per step gives ceil(2.5) = 3 moves, and equal end points still give
    // one. stepPoints must be above zero.
    const int steps = std::max(1, static_cast<int>(std::ceil(delta.length() / stepPoints)));
    for (int i = 1; i <= steps; ++i) {
        // Each position is worked out from the start point, so rounding errors do not add up from
        // move to move.
        m_harness.touchMoved(id, from + delta * (static_cast<float>(i) / static_cast<float>(steps)));
        m_harness.step();
    }
    m_harness.step(holdFrames);
    m_harness.touchEnded(id, to);
}

bool BoardEnvironment::waitUntilIdle(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Checking before stepping means that a board already idle costs no frames. Without a
        // board, all the frames run and the result is false.
        if (board() && board()->isIdle()) {
            return true;
        }
        m_harness.step();
    }
    // The last step of the loop may be the one that settled the board, so it is checked once more.
    return board() && board()->isIdle();
}

engine::Vec2 centreOf(const PhysicsSprite& piece) {
    const engine::Rect box = piece.getSprite()->getBoundingBox();
    return engine::Vec2{box.getMidX(), box.getMidY()};
}

engine::Rect cellRect(const GameLayer& board, int column, int row) {
    // Column 2, row 3 starts at x = 40 + 80 = 120 and y = -172 + 120 = -52, before the board's
    // offset is added.
    return engine::Rect{40.0f + 40.0f * column, -172.0f + 40.0f * row + board.getBoardOffsetY(), 40.0f,
                        40.0f};
}

}  // namespace boardtest

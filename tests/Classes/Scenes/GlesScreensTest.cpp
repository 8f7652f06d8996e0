// Every screen of one scripted run drawn by the software renderer and by the GLES renderer at a phone's
// 720 × 1280 frame: the two pictures must agree but for the rasterisation of edges.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Game/Box2D/EnemyBodySprite.h"
#include "Game/Box2D/PlayerBodySprite.h"
#include "Game/Layers/GameLayer.h"
#include "Game/Layers/PauseLayer.h"
#include "GlesTestSupport.h"
#include "LaunchedGame.h"
#include "Scenes/EndingScene.h"
#include "Scenes/GameScene.h"
#include "Scenes/SelectScene.h"
#include "Scenes/TitleScene.h"
#include "ScriptedVideoAds.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/Log.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"

namespace {

using gametest::LaunchedGame;

// The game's window, the GLES surface and the surface made after a context loss all take this
// size, so the pictures compared have equal dimensions.
constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// The frame as the director draws it on a device: the view's frame and its points-to-pixels mapping.
engine::FrameSetup deviceFrame() {
    engine::FrameSetup setup;
    const engine::View* view = engine::Director::getInstance()->getOpenGLView();
    setup.framePixels = view->getFrameSize();
    setup.pointsToPixels = view->getPointsToFramePixelsTransform();
    return setup;
}

// Draws the running scene as it stands, without stepping the game, so two calls in a row picture
// the same moment. The pixels are read after endFrame. A renderer that is not the software one is
// taken for a GLES one without a check.
engine::Image draw(engine::Renderer& renderer) {
    renderer.beginFrame(deviceFrame());
    engine::Director::getInstance()->getRunningScene()->visit(renderer, engine::AffineTransform::identity());
    renderer.endFrame();
    if (auto* software = dynamic_cast<engine::SdlRenderer*>(&renderer)) {
        return software->readPixels();
    }
    return static_cast<engine::GlesRenderer&>(renderer).readPixels();
}

// The middle of the node's own content box, carried to window points by the node's transform, so
// it can be given to the harness as a touch position.
engine::Vec2 centreOf(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    return node.convertToWorldSpace(engine::Vec2{size.width / 2.0f, size.height / 2.0f});
}

class GlesScreensTest : public ::testing::Test {
protected:
    // Only the software renderer is required here. A GLES setup without a context is left for each
    // test's skip macro, so a machine without GL skips instead of failing.
    void SetUp() override {
        m_gles = glestest::makeGles(kWidth, kHeight);
        std::string error;
        m_software = engine::SdlRenderer::createOffscreen(error);
        ASSERT_TRUE(m_software) << error;
    }
    void TearDown() override {
        // Swaps in an empty scene and runs one frame so that the swap takes effect while the game,
        // a member destroyed after TearDown, still exists.
        if (engine::Director::peekInstance()) {
            engine::Director::getInstance()->replaceScene(engine::Scene::create());
            game.harness.step();
        }
    }

    // A GLES renderer made with `options` in place of the plain one.
    void useGles(const engine::GlesOptions& options) {
        // The renderer goes before the context its GL objects belong to, and both go before their
        // replacements are made.
        m_gles.renderer.reset();
        m_gles.context.reset();
        m_gles = glestest::makeGles(kWidth, kHeight, options);
        ASSERT_TRUE(m_gles.renderer) << m_gles.error;
    }

    // The running screen by both renderers.
    void expectSameScreen(const std::string& screen) {
        SCOPED_TRACE(screen);
        // No frame is stepped between the two draws, so a difference between the pictures comes
        // from the renderers and not from an animation moving on.
        const engine::Image expected = draw(*m_software);
        const engine::Image actual = draw(*m_gles.renderer);
        glestest::expectSamePicture(expected, actual, screen);
        // The share of close pixels, in the XML report (--gtest_output=xml).
        RecordProperty("close share: " + screen,
                       std::to_string(glestest::comparePictures(expected, actual).closeShare));
        const engine::GlesFrameStats& stats = m_gles.renderer->getLastFrameStats();
        // Bounds how often batches break: a screen with 5 distinct textures may take 7 draw calls
        // but not 8. The statistics are those of the GLES draw just made.
        EXPECT_LE(stats.drawCalls, stats.distinctTextures + 2) << screen;
    }

    // Replaces the scene without a fade, so a single step makes it the running one. Returns null
    // when the running scene has no GameScene under that tag, which callers assert on.
    GameScene* openGame(int stage) {
        engine::Director::getInstance()->replaceScene(GameScene::createScene(kGameModeNormal, stage, false));
        game.harness.step();
        engine::Scene* current = engine::Director::getInstance()->getRunningScene();
        return dynamic_cast<GameScene*>(current->getChildByTag(GameScene::kTagInScene));
    }
    // Taps a child of the pause menu by its zero-based position. A failed ASSERT returns from this
    // helper alone: the failure is recorded, but the caller goes on.
    void tapHud(GameScene& screen, std::size_t index) {
        engine::Menu* menu = screen.getPauseMenu();
        ASSERT_TRUE(menu && menu->getChildren().size() > index);
        game.harness.tap(centreOf(*menu->getChildren()[index]));
    }
    // A stage opens with its help showing; one tap and 0.2 seconds bring it into play.
    void startPlay() {
        game.harness.tap(engine::Vec2{160.0f, 200.0f});
        game.harness.advance(0.2);
    }
    // Drags finger 0 from `from` to `to` at 4 points a frame, then lifts it and lets the board settle.
    void drag(engine::Vec2 from, engine::Vec2 to, int settleFrames = 40) {
        game.harness.touchBegan(0, from);
        game.harness.step();
        const engine::Vec2 way = to - from;
        // The step count is rounded up, so no move exceeds 4 points: 80 points take 20 steps and
        // 180 take 45. The minimum of 1 keeps a drag of no length from dividing by zero below.
        const int steps =
            std::max(1, static_cast<int>(std::ceil(std::sqrt(way.x * way.x + way.y * way.y) / 4.0f)));
        for (int i = 1; i <= steps; ++i) {
            // Runs up to exactly 1 on the last step, so the final move lands on the target before
            // the finger lifts there.
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            game.harness.touchMoved(0, engine::Vec2{from.x + way.x * t, from.y + way.y * t});
            game.harness.step();
        }
        game.harness.touchEnded(0, to);
        game.harness.step(settleFrames);
    }

    // The tests call this as their last statement, so an ASSERT that returns from it early leaves
    // nothing more to run.
    void walkEveryScreen();

    // Declared first and so destroyed last: the renderers and the scripted ads go before the game
    // does.
    LaunchedGame game{engine::Size{kWidth, kHeight}};
    gametest::ScriptedVideoAds ads;
    glestest::GlesSetup m_gles;
    std::unique_ptr<engine::SdlRenderer> m_software;
};

// Every screen of the scripted run, compared.
void GlesScreensTest::walkEveryScreen() {
    game.launch();
    // Long enough for the title's intro to be over, so that a settled picture is compared.
    game.harness.advance(5.6);
    TitleScene* title = game.screen<TitleScene>();
    ASSERT_NE(title, nullptr);
    expectSameScreen("title after its intro");

    engine::Node* startMenu = title->getChildByTag(TitleScene::kStartMenuTag);
    ASSERT_NE(startMenu, nullptr);
    game.tapNode(*startMenu->getChildByTag(TitleScene::kStartItemTag));
    game.finishTransition();
    game.harness.step(2);
    ASSERT_NE(game.screen<SelectScene>(), nullptr);
    expectSameScreen("stage select");

    GameScene* screen = openGame(1);
    ASSERT_NE(screen, nullptr);
    expectSameScreen("game with its help");
    startPlay();
    GameLayer* board = screen->getGameLayer();
    const engine::Rect player = board->getPlayer()->getSprite()->getBoundingBox();
    EnemyBodySprite* blocker = nullptr;
    for (EnemyBodySprite* enemy : board->getEnemies()) {
        const engine::Rect box = enemy->getSprite()->getBoundingBox();
        // Looks for a piece that does not move up and down, lies below the player and overlaps it
        // sideways. One point of slack is allowed: with the player's bottom at 100, a top at 101
        // passes and one at 102 does not. Boxes that merely touch at the sides do not count, and
        // the last match wins.
        if (!enemy->getIsUpDown() && box.getMaxY() <= player.getMinY() + 1.0f &&
            box.getMaxX() > player.getMinX() && box.getMinX() < player.getMaxX()) {
            blocker = enemy;
        }
    }
    ASSERT_NE(blocker, nullptr);
    const engine::Vec2 from = centreOf(*blocker->getSprite());
    // Moves the blocker 80 points left, out of the player's way down, and lets the board settle
    // before the picture is taken.
    drag(from, engine::Vec2{from.x - 80.0f, from.y});
    expectSameScreen("game in play");
    const engine::Vec2 car = centreOf(*board->getPlayer()->getSprite());
    // One settling frame instead of 40, so the cleared state is checked right after the finger
    // lifts.
    drag(car, engine::Vec2{car.x, car.y - 180.0f}, 1);
    ASSERT_TRUE(board->getIsCleared());
    // The wait must reach the start of the fade: finishTransition returns at once when none is
    // running, and the check for the ending scene would then fail.
    game.harness.advance(2.2);
    game.finishTransition();
    ASSERT_NE(game.screen<EndingScene>(), nullptr);
    expectSameScreen("result");

    screen = openGame(2);
    ASSERT_NE(screen, nullptr);
    startPlay();
    // This button opens a pause layer holding an offer under tag 4. Tapping the offer's first
    // child asks for the video.
    tapHud(*screen, 2);
    auto* offer = dynamic_cast<PauseLayer*>(screen->getChildByTag(GameScene::kTagPauseLayer));
    ASSERT_TRUE(offer && offer->getChildByTag(4));
    game.harness.tap(centreOf(*offer->getChildByTag(4)->getChildren()[0]));
    // The test itself reports the video as finished, in place of a real ad; the layer then shows
    // the hint map under tag 5.
    ads.didVideoAdShowFinish(true);
    game.harness.step(2);
    ASSERT_NE(offer->getChildByTag(5), nullptr) << "the hint map shows";
    expectSameScreen("hint map");

    // The pause menu last: it pauses the director.
    screen = openGame(2);
    ASSERT_NE(screen, nullptr);
    startPlay();
    tapHud(*screen, 4);
    // Thirty frames let the menu come to rest before it is compared.
    game.harness.step(30);
    ASSERT_NE(screen->getChildByTag(GameScene::kTagPauseLayer), nullptr);
    expectSameScreen("pause menu");
}

TEST_F(GlesScreensTest, EveryScreenLooksTheSameOnBothRenderers) {
    GLES_SKIP_WITHOUT_CONTEXT(m_gles);
    walkEveryScreen();
}

// A GPU without high precision in fragment shaders holds their inputs as half floats.
TEST_F(GlesScreensTest, EveryScreenLooksTheSameWithHalfFloatFragmentInputs) {
    // Must come before useGles, which asserts that a renderer was made and would turn a missing
    // context into a failure.
    GLES_SKIP_WITHOUT_CONTEXT(m_gles);
    engine::GlesOptions options;
    options.halfFloatFragmentInputs = true;
    useGles(options);
    walkEveryScreen();
}

// A phone whose GPU takes textures of at most 1024 texels a side: stage select's sheet (1024 x 1684) is
// refused with one line and left out, frame after frame, while the textures within the limit are drawn.
TEST_F(GlesScreensTest, StageSelectOnAGpuWithA1024TexelLimitLogsTheRefusedSheetOnce) {
    GLES_SKIP_WITHOUT_CONTEXT(m_gles);
    engine::GlesOptions options;
    options.textureSizeCap = 1024;
    useGles(options);
    game.launch();
    game.harness.advance(5.6);
    TitleScene* title = game.screen<TitleScene>();
    ASSERT_NE(title, nullptr);
    game.tapNode(*title->getChildByTag(TitleScene::kStartMenuTag)->getChildByTag(TitleScene::kStartItemTag));
    game.finishTransition();
    game.harness.step(2);
    ASSERT_NE(game.screen<SelectScene>(), nullptr);
    engine::setLogToStderr(false);
    // Capturing starts before this renderer draws its first frame, so the refusal falls inside the
    // capture.
    engine::LogCapture capture;
    engine::Image frame;
    // With 60 frames drawn, a refusal logged each time would count 60 lines where the checks below
    // expect one.
    for (int i = 0; i < 60; ++i) {
        game.harness.step();
        frame = draw(*m_gles.renderer);
    }
    engine::setLogToStderr(true);
    EXPECT_EQ(capture.count("select_gameimage.png"), 1);
    EXPECT_EQ(capture.count("larger than this GL's 1024-texel limit"),
              static_cast<int>(m_gles.renderer->getRefusedTextureCount()));
    EXPECT_EQ(m_gles.renderer->getRefusedTextureCount(), 1u);
    EXPECT_GT(m_gles.renderer->getTextureCount(), 0u) << "textures within the limit are drawn";
    EXPECT_TRUE(frame.isValid());
}

// The renderer object lives through the loss and only its context is replaced, so it has to upload
// its textures again by itself.
TEST_F(GlesScreensTest, AFrameAfterTheContextIsLostAndMadeAgainEqualsTheOneBefore) {
    GLES_SKIP_WITHOUT_CONTEXT(m_gles);
    game.launch();
    GameScene* screen = openGame(3);
    ASSERT_NE(screen, nullptr);
    startPlay();
    game.harness.step(5);
    // The game is not stepped between this draw and the one after the loss, so both show the same
    // state.
    const engine::Image before = draw(*m_gles.renderer);
    const std::size_t textures = m_gles.renderer->getTextureCount();
    ASSERT_GT(textures, 0u);
    // The app's GL view drops its surface and context and makes new ones.
    m_gles.context.reset();
    std::string error;
    m_gles.context = engine::EglContext::create(kWidth, kHeight, engine::GLContextAttrs(), error);
    ASSERT_TRUE(m_gles.context) << error;
    ASSERT_TRUE(m_gles.renderer->contextRecreated(error)) << error;
    const engine::Image after = draw(*m_gles.renderer);
    EXPECT_EQ(m_gles.renderer->getLastFrameStats().uploads, textures) << "every texture uploaded again";
    ASSERT_TRUE(after.isValid());
    // Compared byte for byte, without the tolerance used between the two renderers, because the
    // same renderer drew both frames.
    EXPECT_TRUE(after.rgba == before.rgba) << "the frame after the loss differs from the one before";
}

}  // namespace

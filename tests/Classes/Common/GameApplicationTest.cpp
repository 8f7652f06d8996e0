/*
 * Launches the game's application object without a window and checks what start-up leaves in the
 * engine: the search paths, the audio calls, the director's settings, the sprite frames and the
 * running title. Most tests build a game environment, then a harness of a chosen frame size, and
 * launch the application through it; two call the application directly, to see it make its own
 * view and set the context attributes. The engine's director, caches and audio engine are reached
 * through global instances, so the order of set-up matters and tests that replace or create such
 * an instance clear it at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/GameApplication.h"
#include "GameTestSupport.h"
#include "Scenes/TitleScene.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/DecodeAhead.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

namespace {

// Records the search paths in force when each preload arrives.
class SearchPathProbe : public engine::NullAudioEngine {
public:
    // One entry for each preload of either kind, in order of arrival; playing music adds none.
    std::vector<std::vector<std::string>> searchPathsAtPreload;

protected:
    void doPreloadBackgroundMusic(const std::string& file) override {
        searchPathsAtPreload.push_back(engine::FileUtils::getInstance().getSearchPaths());
        NullAudioEngine::doPreloadBackgroundMusic(file);
    }
    void doPreloadEffect(const std::string& file) override {
        searchPathsAtPreload.push_back(engine::FileUtils::getInstance().getSearchPaths());
        NullAudioEngine::doPreloadEffect(file);
    }
};

// The folders in the order they must be searched, with the root itself last. `root` has to end
// with a slash, since the names are simply appended: "a/" gives "a/stages/" first and "a/" at the
// end.
std::vector<std::string> startUpSearchPaths(const std::string& root) {
    std::vector<std::string> paths;
    for (const char* folder : {"stages", "stagesnew", "fonts", "images", "sounds"}) {
        paths.push_back(root + folder + "/");
    }
    paths.push_back(root);
    return paths;
}

TEST(GameApplication, StartUpSetsSearchPathsBeforePreloadingInOrder) {
    gametest::GameEnvironment environment;
    SearchPathProbe probe;
    engine::RecordingAudioEngine recorder(probe);
    // Installed before the launch because the preloads happen during it. The recorder notes each
    // call's text and the probe behind it sees the paths at that moment.
    engine::AudioEngine::setInstance(&recorder);
    engine::HeadlessHarness harness(engine::Size{1080, 1920});
    GameApplication app;
    ASSERT_TRUE(harness.launch(app));

    EXPECT_EQ(recorder.describeCalls(),
              (std::vector<std::string>{"preloadBackgroundMusic BGM_Ending_title.mp3",
                                        "preloadBackgroundMusic BGM_main.mp3", "preloadEffect SE_Enter.wav",
                                        "preloadEffect SE_Count_Over.mp3", "preloadEffect SE_Clear.mp3",
                                        "preloadEffect SE_Move.wav", "preloadEffect SE_Count.wav",
                                        "playBackgroundMusic BGM_Ending_title.mp3 loop=1"}))
        << "the preloads in order, then the title screen's music";
    const std::vector<std::string> expected =
        startUpSearchPaths(engine::FileUtils::getInstance().getAssetRoot());
    // Two music and five effect preloads; the title's music is played, not preloaded, so it is not
    // among them. The assertion also keeps front() below from reading an empty vector.
    ASSERT_EQ(probe.searchPathsAtPreload.size(), 7u);
    // The first preload must already see the complete list; the next check shows that the list is
    // unchanged once start-up is over.
    EXPECT_EQ(probe.searchPathsAtPreload.front(), expected);
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(), expected);
    // The recorder and the probe are locals of this test, so the engine must let go of them before
    // they are destroyed.
    engine::AudioEngine::setInstance(nullptr);
}

TEST(GameApplication, StartUpConfiguresTheDirectorAndRunsTheTitle) {
    gametest::GameEnvironment environment;
    engine::HeadlessHarness harness(engine::Size{720, 1280});
    GameApplication app;
    ASSERT_TRUE(harness.launch(app));

    engine::Director* director = engine::Director::getInstance();
    EXPECT_FALSE(director->isDisplayStats());
    // Compared exactly, so the expected value is divided as float and then widened, which differs
    // from 1.0 / 60.0 computed in double.
    EXPECT_EQ(director->getAnimationInterval(), static_cast<double>(1.0f / 60.0f));
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), engine::ResolutionPolicy::FixedWidth);

    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    EXPECT_TRUE(frames.hasSpriteFrame("pause_bg.png"));
    EXPECT_TRUE(frames.hasSpriteFrame("anim_5.png"));
    EXPECT_TRUE(frames.hasSpriteFrame("ending_bg.png"));

    engine::Scene* running = director->getRunningScene();
    ASSERT_NE(running, nullptr);
    // The title must be the scene's only child; stopping here also makes front() below valid.
    ASSERT_EQ(running->getChildrenCount(), 1u);
    auto* title = dynamic_cast<TitleScene*>(running->getChildren().front());
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->getStartingUp());
}

TEST(GameApplication, StartUpDecodesAheadThePicturesAGameScreenOpensWith) {
    gametest::GameEnvironment environment{ZENTROVA_ASSET_DIR};
    engine::HeadlessHarness harness(engine::Size{640, 960});
    GameApplication app;
    ASSERT_TRUE(harness.launch(app));
    for (const char* picture : {"main_gameimage.png", "help_gameimage.png", "main_font.png"}) {
        // Requests are looked up by full path, so each name is resolved through the search paths
        // that start-up has set. This checks only that decoding was asked for, not that it has
        // finished.
        EXPECT_TRUE(engine::Director::getInstance()->getDecodeAhead().isRequested(
            engine::FileUtils::getInstance().fullPathForFilename(picture)))
            << picture;
    }
}

TEST(GameApplication, StartUpSucceedsWithoutSoundsOrSheets) {
    gametest::GameEnvironment environment(std::string(ZENTROVA_FIXTURE_DIR) + "/no-such-folder");
    // Capturing starts before the launch so that the lines logged by start-up are counted.
    engine::LogCapture log;
    engine::HeadlessHarness harness(engine::Size{640, 960});
    GameApplication app;
    EXPECT_TRUE(harness.launch(app));
    EXPECT_EQ(engine::SpriteFrameCache::getInstance().size(), 0u);
    EXPECT_EQ(log.count("main_gameimage.plist"), 1) << "the cache's line, not repeated by the start-up";
    // The calls are made even though no sound file can be found, so the count is the same as in a
    // start-up with sounds.
    EXPECT_EQ(environment.audio().calls().size(), 8u) << "seven preloads and the title music";
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);
}

TEST(GameApplication, CreatesItsNamedViewWhenTheHostHasNone) {
    gametest::GameEnvironment environment;
    // Discards the present director together with its view, so that the application finds none and
    // has to create its own.
    engine::Director::destroyInstance();
    {
        // The inner scope ends the application's life before the director is destroyed below.
        GameApplication app;
        EXPECT_TRUE(app.applicationDidFinishLaunching());
        engine::View* view = engine::Director::getInstance()->getOpenGLView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getName(), "OSTREL Game");
        EXPECT_FLOAT_EQ(view->getFrameSize().width, 640.0f);
        EXPECT_FLOAT_EQ(engine::Director::getInstance()->getWinSize().height, 480.0f);
    }
    engine::Director::destroyInstance();
}

TEST(GameApplication, AsksForTheContextAttributes) {
    // Every field starts at 1, a value that none of the checks expects, so each 8 or 0 below must
    // have been written by the application.
    engine::View::setGLContextAttrs(engine::GLContextAttrs{1, 1, 1, 1, 1, 1});
    GameApplication app;
    app.initGLContextAttrs();
    const engine::GLContextAttrs attrs = engine::View::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.greenBits, 8);
    EXPECT_EQ(attrs.blueBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 0) << "nothing draws with a depth buffer";
    EXPECT_EQ(attrs.stencilBits, 0) << "nothing draws with a stencil buffer";
}

// Outside a game only the engine is paused and resumed.
TEST(GameApplication, BackgroundAndForegroundOnTheTitlePauseOnlyTheEngine) {
    gametest::GameEnvironment environment;
    engine::HeadlessHarness harness(engine::Size{640, 960});
    GameApplication app;
    ASSERT_TRUE(harness.launch(app));
    harness.step(2);
    // Drops the calls made by start-up, so that the final check sees only what the background and
    // foreground changes cause.
    environment.audio().clearCalls();

    harness.enterBackground();
    engine::Director* director = engine::Director::getInstance();
    EXPECT_TRUE(director->isPaused());
    EXPECT_FALSE(director->isAnimating());
    // Taken after the pause: three further steps must leave the count as it is.
    const auto frames = director->getTotalFrames();
    harness.step(3);
    EXPECT_EQ(director->getTotalFrames(), frames);

    harness.enterForeground();
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(director->isAnimating());
    // No audio call at all, neither a pause nor a resume, may come from the application on the
    // title.
    EXPECT_TRUE(environment.audio().calls().empty());
}

}  // namespace

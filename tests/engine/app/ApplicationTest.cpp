/*
 * Drives an application through launch, background and foreground and checks the order of its
 * callbacks and the state of the Director. The test application logs each callback, sets the
 * design resolution from the view's shape and pauses or resumes the engine. Some tests let launch
 * create the view, others use one that the harness has installed.
 */
#include "engine/app/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

namespace engine {
namespace {

/// Configures the view the way the game's start-up does and pauses the engine in the background.
class TestApplication : public Application {
public:
    void initGLContextAttrs() override {
        calls.push_back("attrs");
        GLContextAttrs attrs;
        attrs.depthBits = 24;
        View::setGLContextAttrs(attrs);
    }
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        Director* director = Director::getInstance();
        View* view = director->getOpenGLView();
        const Size frame = view->getFrameSize();
        const bool portrait = frame.width < frame.height;
        // The design width is fixed and the height follows the frame. A frame of 1080 by 1920
        // gives a scale of 1080 / 320 = 3.375 and a height of 1920 / 3.375 = 568.9, seen as 569. A
        // square frame is not portrait, so it gets the width of 480.
        view->setDesignResolutionSize(portrait ? 320 : 480, portrait ? 480 : 320,
                                      ResolutionPolicy::FixedWidth);
        director->runWithScene(Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        // Pausing stops scheduled callbacks but not drawing or the function queue; stopping the
        // animation makes the main loop idle as well. The foreground callback has to undo both.
        Director::getInstance()->pause();
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        calls.push_back("foreground");
        Director::getInstance()->resume();
        Director::getInstance()->startAnimation();
    }

    std::vector<std::string> calls;
};

TEST(ApplicationTest, RegistersItselfAsTheOneInstance) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        TestApplication app;
        EXPECT_EQ(Application::getInstance(), &app);
    }
    // Leaving the block destroys the application, which must clear the registered instance so that
    // another can be made.
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(ApplicationTest, LaunchAsksForContextAttributesThenLaunchesWithANamedView) {
    // Starts without a Director, and so without a view from earlier, so that launch has to create
    // and name one itself.
    Director::destroyInstance();
    TestApplication app;
    ASSERT_TRUE(app.launch(Size{1080, 1920}, "OSTREL Game"));
    EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launch"}));
    View* view = Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getName(), "OSTREL Game");
    EXPECT_EQ(view->getFrameSize(), (Size{1080, 1920}));
    EXPECT_EQ(Director::getInstance()->getWinSize(), (Size{320, 569}));
    Director::destroyInstance();
}

TEST(ApplicationTest, LaunchKeepsAViewTheHostAlreadyInstalled) {
    HeadlessHarness harness(Size{1080, 1080});
    View* hostView = Director::getInstance()->getOpenGLView();
    TestApplication app;
    ASSERT_TRUE(harness.launch(app));
    EXPECT_EQ(Director::getInstance()->getOpenGLView(), hostView);
    // A square frame takes the landscape width: 1080 / 480 = 2.25, and 1080 / 2.25 = 480 for the
    // height.
    EXPECT_EQ(Director::getInstance()->getWinSize(), (Size{480, 480}));
}

TEST(ApplicationTest, HarnessForwardsBackgroundAndForeground) {
    HeadlessHarness harness;
    TestApplication app;
    ASSERT_TRUE(harness.launch(app));
    Scene* scene = Director::getInstance()->getRunningScene();
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "tick");
    harness.step(2);
    harness.enterBackground();
    // Ten frames in the background add no ticks, and the single step after the return adds exactly
    // one, so missed frames are not made up.
    harness.step(10);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    harness.enterForeground();
    harness.step(1);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launch", "background", "foreground"}));
}

}  // namespace
}  // namespace engine

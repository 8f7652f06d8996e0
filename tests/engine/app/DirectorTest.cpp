/*
 * Drives the director's main loop through a headless harness and checks what one step does: the
 * order of its stages, when a scene change takes effect, when a frame is drawn, and what pausing,
 * stopping and destroying change. Tests set up a scene, advance whole steps, then read logs,
 * counters or the null renderer's frame count. Objects from create() belong to the autorelease
 * pool until a parent, the director or a RefPtr takes them, so whatever a test needs after a step
 * has to be held before it.
 */
#include "engine/app/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/MoveBy.h"
#include "engine/app/View.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

namespace engine {
namespace {

// Makes a pool drain visible: once autoreleased, a Probe is owned by the pool alone, so its
// destructor logs at the moment the pool lets go. The log is held by reference and must outlive
// the object.
class Probe : public Ref {
public:
    explicit Probe(std::vector<std::string>& log) : m_log(log) {}
    ~Probe() override { m_log.push_back("drain"); }

private:
    std::vector<std::string>& m_log;
};

class LoggingNode : public Node {
public:
    // The creating reference goes to the pool, so the caller has to add the node to a parent or
    // hold it before the next drain.
    static LoggingNode* create(std::vector<std::string>& log) {
        auto* node = new LoggingNode(log);
        node->init();
        node->autorelease();
        return node;
    }
    void onEnter() override {
        Node::onEnter();
        m_log.push_back("enter");
    }
    void draw(Renderer&, const AffineTransform&) override { m_log.push_back("draw"); }

private:
    explicit LoggingNode(std::vector<std::string>& log) : m_log(log) {}
    std::vector<std::string>& m_log;
};

class DirectorTest : public ::testing::Test {
protected:
    // Declared before the director pointer, so the harness is fully built when getInstance() is
    // called.
    HeadlessHarness harness;
    Director* director = Director::getInstance();
};

TEST_F(DirectorTest, MainLoopRunsQueueSchedulerSceneChangeDrainAndDrawingInOrder) {
    std::vector<std::string> log;
    Scene* first = Scene::create();
    director->runWithScene(first);
    first->schedule([&](float) { log.push_back("scheduler"); }, "tick");
    Scene* second = Scene::create();
    second->addChild(LoggingNode::create(log));
    // The director does not know the second scene yet, so this reference carries it through the
    // pool drain of the warm-up step.
    RefPtr<Scene> keepSecond(second);
    harness.step(1);
    // The warm-up step has already logged a scheduler tick; clearing leaves just the frame under
    // test.
    log.clear();
    director->performFunctionInMainThread([&] {
        log.push_back("queue");
        (new Probe(log))->autorelease();
        // Requested from the queue, the first stage, yet the old scene still gets its tick: the
        // change is applied after the scheduler has run.
        director->replaceScene(second);
    });
    harness.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"queue", "scheduler", "enter", "drain", "draw"}));
    EXPECT_EQ(director->getRunningScene(), second);
}

TEST_F(DirectorTest, ReplaceSceneWaitsForTheNextFrameAndCleansTheOldSceneUp) {
    Scene* first = Scene::create();
    director->runWithScene(first);
    EXPECT_TRUE(first->isRunning());
    Node* node = Node::create();
    first->addChild(node);
    node->runAction(MoveBy::create(10.0f, Vec2{1, 1}));
    // Both references outlive the scene change, so the old scene and its node can still be queried
    // once the director has let go of them.
    RefPtr<Scene> keepFirst(first);
    RefPtr<Node> keepNode(node);
    Scene* second = Scene::create();
    director->replaceScene(second);
    EXPECT_EQ(director->getRunningScene(), first);
    EXPECT_EQ(director->getNextScene(), second);
    harness.step(1);
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_TRUE(second->isRunning());
    EXPECT_FALSE(first->isRunning());
    // The action was given a duration of 10, so a count of zero after one step comes from the
    // cleanup and not from the action finishing.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(DirectorTest, EnginePauseStopsSchedulerButNotQueueOrDrawing) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(1, 2, 3, 255), 10, 10));
    director->runWithScene(scene);
    int ticks = 0;
    int queued = 0;
    scene->schedule([&](float) { ++ticks; }, "tick");
    director->pause();
    EXPECT_TRUE(director->isPaused());
    director->performFunctionInMainThread([&] { ++queued; });
    harness.step(5);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(harness.getRenderer().getFrameCount(), 1u) << "the still picture is drawn once";
    // Moving the scene changes the picture without the scheduler, which takes the frame count from
    // 1 to 2 while still paused.
    scene->setPosition(Vec2(1, 0));
    harness.step(1);
    EXPECT_EQ(harness.getRenderer().getFrameCount(), 2u) << "a change while paused is drawn";
    director->resume();
    harness.step(1);
    // One tick, not seven: steps taken while paused are not made up for after resume().
    EXPECT_EQ(ticks, 1);
}

// A frame is drawn when the picture changes or the surface needs it again, and only then.
TEST_F(DirectorTest, MainLoopDrawsOnlyFramesThatLookDifferent) {
    Scene* scene = Scene::create();
    LayerColor* layer = LayerColor::create(Color4B(10, 20, 30, 255), 40, 40);
    scene->addChild(layer);
    director->runWithScene(scene);
    const float dt = 1.0f / 60.0f;
    const NullRenderer& renderer = harness.getRenderer();
    // mainLoop() returns whether it drew a frame, so each expectation below covers a single step.
    EXPECT_TRUE(director->mainLoop(dt)) << "the first frame";
    EXPECT_FALSE(director->mainLoop(dt));
    EXPECT_FALSE(director->mainLoop(dt));
    EXPECT_EQ(renderer.getFrameCount(), 1u);
    layer->setOpacity(128);
    EXPECT_TRUE(director->mainLoop(dt)) << "a changed colour";
    EXPECT_FALSE(director->mainLoop(dt));
    director->invalidateFrame();
    EXPECT_TRUE(director->mainLoop(dt)) << "an invalidated frame";
    // The pointer is the one already set; setting it again is enough to force a redraw.
    director->setRenderer(&harness.getRenderer());
    EXPECT_TRUE(director->mainLoop(dt)) << "a renderer set again (a new context)";
    director->getOpenGLView()->setFrameSize(Size(100, 200));
    EXPECT_TRUE(director->mainLoop(dt)) << "a resized surface";
    EXPECT_FALSE(director->mainLoop(dt));
    EXPECT_EQ(renderer.getFrameCount(), 5u);
    // Nine calls so far, five that drew and four that did not: steps are counted whether or not
    // they draw.
    EXPECT_EQ(director->getTotalFrames(), 9u) << "every step ran";
    director->stopAnimation();
    // An opacity change made the loop draw earlier, so the false below is due to the stop and not
    // to an unchanged picture.
    layer->setOpacity(64);
    EXPECT_FALSE(director->mainLoop(dt)) << "a stopped main loop draws nothing";
}

TEST_F(DirectorTest, StoppedAnimationMakesTheMainLoopIdle) {
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    int ticks = 0;
    int queued = 0;
    scene->schedule([&](float) { ++ticks; }, "tick");
    director->stopAnimation();
    EXPECT_FALSE(director->isAnimating());
    director->performFunctionInMainThread([&] { ++queued; });
    harness.step(3);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(queued, 0);
    EXPECT_EQ(harness.getRenderer().getFrameCount(), 0u);
    EXPECT_EQ(director->getTotalFrames(), 0u);
    // The function queued during the stop is kept and runs in the first step after the restart,
    // while the three idle steps leave no ticks behind.
    director->startAnimation();
    harness.step(1);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(director->getTotalFrames(), 1u);
}

TEST_F(DirectorTest, FunctionsQueuedWhileTheQueueRunsWaitForTheNextFrame) {
    std::vector<int> order;
    director->performFunctionInMainThread([&] {
        order.push_back(1);
        // Queued from inside a running function, so it joins the next frame's batch. Step one
        // gives 1, 2 and step two adds 3; a function that queues itself again therefore cannot
        // keep one frame from ending.
        director->performFunctionInMainThread([&] { order.push_back(3); });
    });
    director->performFunctionInMainThread([&] { order.push_back(2); });
    EXPECT_EQ(director->getQueuedFunctionCount(), 2u);
    harness.step(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    harness.step(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(DirectorTest, KeepsSettingsForTheHost) {
    director->setAnimationInterval(1.0 / 60.0);
    director->setDisplayStats(false);
    director->setContentScaleFactor(2.0f);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(director->getContentScaleFactor(), 2.0f);
}

TEST_F(DirectorTest, DestroyInstanceEndsTheSceneAndStartsClean) {
    // Drained first, so that leftovers held by the pool are not counted in the baseline and cannot
    // lower the later count by themselves.
    AutoreleasePool::current().drain();
    const long before = Ref::liveCount();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    scene->addChild(Node::create());
    director->setContentScaleFactor(3.0f);
    Director::destroyInstance();
    // Checked before getInstance(), which makes a new director. The fixture's own pointer refers
    // to the destroyed one and must not be used from here on.
    EXPECT_EQ(Director::peekInstance(), nullptr);
    EXPECT_LT(Ref::liveCount(), before) << "the scene and the harness's view are gone";
    Director* fresh = Director::getInstance();
    EXPECT_EQ(fresh->getRunningScene(), nullptr);
    EXPECT_EQ(fresh->getContentScaleFactor(), 1.0f);
}

}  // namespace
}  // namespace engine

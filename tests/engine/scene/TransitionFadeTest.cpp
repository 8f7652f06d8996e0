/*
 * Plays a fade between two logging scenes and checks hook order, drawing, touch input, running
 * work and lifetime. The fixture starts the outgoing scene and keeps the incoming one ready; a
 * test then calls replaceScene() with a fade and steps frames. The first of these frames makes the
 * change and the fade advances from the next one on, so a fade of n frames is over after n + 1.
 * Tests tell the scenes apart on screen by the red value of their colour layers.
 */
#include "engine/scene/TransitionFade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/MoveBy.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/LayerColor.h"
#include "engine/testing/HeadlessHarness.h"

namespace engine {
namespace {

// Logs its hooks in the order they reach it. Entries on the way in follow the base call and
// entries on the way out precede it, so the log has to live until the scene's last hook.
class LoggingScene : public Scene {
public:
    static LoggingScene* create(std::string name, std::vector<std::string>& log) {
        auto* scene = new LoggingScene(std::move(name), log);
        scene->init();
        scene->autorelease();
        return scene;
    }
    void onEnter() override {
        Scene::onEnter();
        m_log.push_back(m_name + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        m_log.push_back(m_name + ".didFinish");
    }
    void onExitTransitionDidStart() override {
        m_log.push_back(m_name + ".exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        m_log.push_back(m_name + ".exit");
        Scene::onExit();
    }

private:
    LoggingScene(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    std::string m_name;
    std::vector<std::string>& m_log;
};

class TransitionFadeTest : public ::testing::Test {
protected:
    TransitionFadeTest() {
        Director::getInstance()->getOpenGLView()->setDesignResolutionSize(320, 480,
                                                                          ResolutionPolicy::FixedWidth);
        // Red 1 marks the outgoing scene and red 2 the incoming one in drawnReds(); the fade's
        // overlay shows up as red 0.
        outgoing = LoggingScene::create("out", log);
        outgoing->addChild(LayerColor::create(Color4B{1, 0, 0, 255}));
        Director::getInstance()->runWithScene(outgoing);
        incoming = LoggingScene::create("in", log);
        incoming->addChild(LayerColor::create(Color4B{2, 0, 0, 255}));
        // The frame below drains the pool, and nothing else holds the incoming scene yet.
        keepIncoming = RefPtr<LoggingScene>(incoming);
        harness.step(1);
        // Drops the outgoing scene's own entry hooks, so tests see the hooks of the transition
        // alone.
        log.clear();
    }

    // Gives the red value of each draw call of the last frame in drawing order, so a later entry
    // lies on top.
    std::vector<int> drawnReds() {
        std::vector<int> reds;
        for (const auto& call : harness.getRenderer().getDrawCalls()) {
            reds.push_back(call.color.r);
        }
        return reds;
    }

    // Declared first: the harness's teardown ends the scenes, which still write to it.
    std::vector<std::string> log;
    HeadlessHarness harness;
    LoggingScene* outgoing = nullptr;
    LoggingScene* incoming = nullptr;
    // Declared after the harness and so destroyed before it: this reference is gone when the
    // harness ends the scenes.
    RefPtr<LoggingScene> keepIncoming;
};

TEST_F(TransitionFadeTest, IncomingSceneEntersAtTheStartAndFinishesEnteringAtTheEnd) {
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, incoming));
    harness.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"out.exitStart", "in.enter"}));
    // During the fade the transition itself is the running scene; the incoming scene takes its
    // place at the end.
    EXPECT_NE(dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()), nullptr);
    log.clear();
    // The fade is first stepped in the frame after the change: 60 more frames at 60 fps.
    harness.step(59);
    EXPECT_TRUE(log.empty());
    harness.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"out.exit", "in.didFinish"}));
    EXPECT_EQ(Director::getInstance()->getRunningScene(), incoming);
    EXPECT_TRUE(incoming->isRunning());
    EXPECT_FALSE(incoming->getParent());
}

TEST_F(TransitionFadeTest, FadesTheOutgoingSceneOutThenTheIncomingSceneIn) {
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, incoming));
    // One frame for the change and 15 of fading. The overlay needs 0.5 s to cover the outgoing
    // scene, so at 0.25 s it is half opaque: 255 / 2, about 128.
    harness.step(16);  // 0.25 s into the fade
    std::vector<int> reds = drawnReds();
    ASSERT_EQ(reds, (std::vector<int>{1, 0}));
    EXPECT_NEAR(harness.getRenderer().getDrawCalls()[1].color.a, 128, 1);
    // 45 fade frames in all. The scenes have swapped under the overlay, which is half transparent
    // again on its way out.
    harness.step(30);  // 0.75 s
    reds = drawnReds();
    ASSERT_EQ(reds, (std::vector<int>{2, 0}));
    EXPECT_NEAR(harness.getRenderer().getDrawCalls()[1].color.a, 128, 1);
    // Fade frame 60 ends the transition, and the overlay is no longer drawn.
    harness.step(15);
    EXPECT_EQ(drawnReds(), (std::vector<int>{2}));
}

TEST_F(TransitionFadeTest, TouchesAreOffDuringTheTransition) {
    int began = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++began;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, incoming);
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, incoming));
    harness.step(1);
    // The incoming scene already runs, so the lost tap below is due to the transition and not to a
    // listener whose node is inactive.
    EXPECT_TRUE(incoming->isRunning());
    harness.tap(Vec2{10, 10});
    EXPECT_EQ(began, 0);
    harness.advance(0.5);
    harness.tap(Vec2{10, 10});
    EXPECT_EQ(began, 1);
}

TEST_F(TransitionFadeTest, BothScenesKeepRunningDuringTheTransitionAndTheOldOneIsCleanedUp) {
    Node* oldNode = Node::create();
    Node* newNode = Node::create();
    outgoing->addChild(oldNode);
    incoming->addChild(newNode);
    oldNode->runAction(MoveBy::create(10.0f, Vec2{600, 0}));
    newNode->runAction(MoveBy::create(10.0f, Vec2{600, 0}));
    // The old scene is freed after the fade; this reference keeps its node readable for the check
    // of its actions.
    RefPtr<Node> keepOld(oldNode);
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, incoming));
    harness.step(11);
    EXPECT_FLOAT_EQ(oldNode->getPositionX(), 11.0f);
    EXPECT_FLOAT_EQ(newNode->getPositionX(), 10.0f) << "entered after the scheduler of the change frame";
    harness.advance(0.5);
    EXPECT_EQ(oldNode->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(newNode->getNumberOfRunningActions(), 1u);
}

TEST_F(TransitionFadeTest, OutgoingSceneAndTransitionAreFreedAfterwards) {
    AutoreleasePool::current().drain();
    // The count includes both scenes and their colour layers, with nothing left waiting in the
    // pool.
    const long before = Ref::liveCount();
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, incoming));
    harness.advance(1.0);
    // Gone: the outgoing scene, its colour layer; the transition and its overlay came and went.
    EXPECT_EQ(Ref::liveCount(), before - 2);
}

TEST_F(TransitionFadeTest, EnginePauseFreezesTheTransition) {
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, incoming));
    harness.step(1);
    Director::getInstance()->pause();
    // Four times the length of the fade passes without ending it, so paused time does not count.
    harness.advance(2.0);
    EXPECT_NE(Director::getInstance()->getRunningScene(), incoming);
    Director::getInstance()->resume();
    harness.advance(0.6);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), incoming);
}

TEST_F(TransitionFadeTest, AnotherSceneChangeCutsTheTransitionShort) {
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, incoming));
    harness.step(10);
    LoggingScene* third = LoggingScene::create("third", log);
    // The pool still holds `third` at this point; it is handed over before the next frame drains
    // the pool.
    Director::getInstance()->replaceScene(third);
    harness.step(1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), third);
    // The cut-off fade is completed first, so the incoming scene gets didFinish before its exit
    // hooks and its enter and exit calls stay paired.
    EXPECT_EQ(log, (std::vector<std::string>{"out.exitStart", "in.enter", "out.exit", "in.didFinish",
                                             "in.exitStart", "in.exit", "third.enter", "third.didFinish"}));
    // The fade had switched touches off; being cut short must not leave them off for the third
    // scene.
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
}

}  // namespace
}  // namespace engine

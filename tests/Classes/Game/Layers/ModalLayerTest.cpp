/*
 * Checks that a modal layer keeps touches from whatever lies beneath it, and lets them through
 * again once it is closed or off the screen. The fixture stacks the modal at z 2 over a layer at z
 * 1 whose two listeners count arriving touches, so a swallowed tap shows as counters that stay at
 * 0. A subclass that declines touches shows that the virtual hook, not the layer's mere presence,
 * decides.
 */
#include "Game/Layers/ModalLayer.h"

#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

namespace {

// A modal layer over a screen whose one-by-one and all-at-once listeners count what reaches them.
class ModalLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        below = engine::Layer::create();
        scene->addChild(below, 1);
        auto* single = engine::EventListenerTouchOneByOne::create();
        single->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++singleBelow;
            // Claims the touch but does not turn swallowing on, so the batch listener can count
            // the same tap. The close test relies on this when it expects 1 in both counters.
            return true;
        };
        auto* batch = engine::EventListenerTouchAllAtOnce::create();
        batch->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
            // Adds touches, not calls, so a batch of two would count 2 and a single leaked finger
            // would still show.
            batchBelow += static_cast<int>(touches.size());
        };
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->addEventListenerWithSceneGraphPriority(single, below);
        dispatcher->addEventListenerWithSceneGraphPriority(batch, below);

        modal = ModalLayer::create();
        ASSERT_NE(modal, nullptr);
        scene->addChild(modal, 2);
        engine::Director::getInstance()->runWithScene(scene);
        harness.step();
    }

    engine::HeadlessHarness harness{engine::Size{320.0f, 480.0f}};
    engine::Scene* scene = nullptr;
    engine::Layer* below = nullptr;
    ModalLayer* modal = nullptr;
    int singleBelow = 0;
    int batchBelow = 0;
};

TEST_F(ModalLayerTest, SwallowsEveryTouchWhereverItBegins) {
    // The last point lies outside the 320 x 480 window, so the layer may not limit itself to its
    // own area.
    const engine::Vec2 points[] = {{0.0f, 0.0f}, {160.0f, 240.0f}, {319.0f, 479.0f}, {-20.0f, 600.0f}};
    for (const engine::Vec2 point : points) {
        harness.tap(point);
    }
    EXPECT_EQ(singleBelow, 0);
    EXPECT_EQ(batchBelow, 0);
}

TEST_F(ModalLayerTest, SwallowsEveryTouchOfABatch) {
    harness.touches(engine::Event::Phase::Began, {{1, {10.0f, 10.0f}}, {2, {300.0f, 400.0f}}});
    harness.touches(engine::Event::Phase::Ended, {{1, {10.0f, 10.0f}}, {2, {300.0f, 400.0f}}});
    EXPECT_EQ(singleBelow, 0);
    EXPECT_EQ(batchBelow, 0);
}

TEST_F(ModalLayerTest, KeepsItsListenerInTheTouchSlot) {
    auto* listener = dynamic_cast<engine::EventListenerTouchOneByOne*>(modal->getTouchListener());
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(listener->isSwallowTouches());
    EXPECT_EQ(engine::Director::getInstance()->getEventDispatcher()->getListenerCount(modal), 1u);
}

TEST_F(ModalLayerTest, CloseRemovesTheLayerAndLetsTouchesThrough) {
    // Closing takes the layer off its parent, and this reference keeps it alive for the check that
    // follows.
    engine::RefPtr<ModalLayer> kept(modal);
    modal->menuCloseCallBack();
    EXPECT_EQ(kept->getParent(), nullptr);
    harness.tap({160.0f, 240.0f});
    EXPECT_EQ(singleBelow, 1);
    EXPECT_EQ(batchBelow, 1);
}

TEST_F(ModalLayerTest, LeavingTheScreenUnregistersTheListener) {
    engine::RefPtr<ModalLayer> kept(modal);
    // Without cleanup, so leaving the screen must by itself be enough to drop the listener.
    modal->removeFromParentAndCleanup(false);
    EXPECT_EQ(engine::Director::getInstance()->getEventDispatcher()->getListenerCount(kept.get()), 0u);
    harness.tap({160.0f, 240.0f});
    EXPECT_EQ(singleBelow, 1);
}

// A subclass decides through the virtual hook: declining lets the touch go on.
class DecliningLayer : public ModalLayer {
public:
    // A failed init deletes the object and gives null. On success the layer is autoreleased, so it
    // must be added to a parent or retained to outlive the pool.
    static DecliningLayer* create() {
        auto* layer = new DecliningLayer();
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++asked;
        return false;
    }
    engine::Size size() const { return winSize; }
    engine::Vec2 middle() const { return center; }
    int asked = 0;
};

TEST_F(ModalLayerTest, UsesTheSubclassTouchHook) {
    // The fixture's modal has to go first: it would swallow the tap that the new layer declines,
    // and singleBelow would stay 0.
    modal->menuCloseCallBack();
    auto* declining = DecliningLayer::create();
    ASSERT_NE(declining, nullptr);
    scene->addChild(declining, 2);
    harness.tap({50.0f, 50.0f});
    EXPECT_EQ(declining->asked, 1);
    EXPECT_EQ(singleBelow, 1);
}

TEST_F(ModalLayerTest, KnowsTheWindowMetrics) {
    // The probe is never added to a scene, so the metrics must be set by the time create returns.
    // The middle is half the window, 320 / 2 = 160 and 480 / 2 = 240.
    auto* probe = DecliningLayer::create();
    ASSERT_NE(probe, nullptr);
    EXPECT_FLOAT_EQ(probe->size().width, 320.0f);
    EXPECT_FLOAT_EQ(probe->size().height, 480.0f);
    EXPECT_FLOAT_EQ(probe->middle().x, 160.0f);
    EXPECT_FLOAT_EQ(probe->middle().y, 240.0f);
}

}  // namespace

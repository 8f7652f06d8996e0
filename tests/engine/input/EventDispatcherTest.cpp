/*
 * Checks which listeners hear a touch, in what order, and who receives the rest of it once it has
 * begun. Touches enter through a headless harness, the director's dispatcher hands them to
 * listeners bound to scene nodes, and the callbacks record what they heard, mostly in a log that
 * the test compares as a whole. A node has to be in the running scene before its listener hears
 * anything. A listener's answer to the began phase decides whether it gets the later phases of
 * that touch.
 */
#include "engine/input/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

namespace engine {
namespace {

// Members are built before the constructor body runs, so the harness with its 640 x 960 frame
// exists by the time the body asks the director for a view. They are destroyed in reverse order,
// so the log, declared first, outlives the harness and stays valid for callbacks that hold this
// fixture.
class EventDispatcherTest : public ::testing::Test {
protected:
    EventDispatcherTest() {
        // A fixed width of 320 on a 640 pixel frame gives two pixels per point, and 960 / 2 = 480
        // keeps the requested height as well.
        Director::getInstance()->getOpenGLView()->setDesignResolutionSize(320, 480,
                                                                          ResolutionPolicy::FixedWidth);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }

    EventDispatcher& dispatcher() { return *Director::getInstance()->getEventDispatcher(); }

    /// A node with a one-by-one listener that logs "<name>.<phase>" and claims when `claims` says so.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claims, bool swallows) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // The name and the claim are captured by value because the callback runs long after this
        // function has returned. The returned bool is the claim: true brings this listener the
        // later phases of the touch, false ends its part in it.
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log.push_back(name + ".began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ".moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ".ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ".cancelled"); };
        // Binding to the node takes the listener's rank from the node's place in the tree, and
        // ties its life to the node's cleanup.
        dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    std::vector<std::string> log;
    HeadlessHarness harness{Size{640.0f, 960.0f}};
    Scene* scene = nullptr;
};

TEST_F(EventDispatcherTest, TopmostNodeHearsFirstAndSwallowingStopsTheTouch) {
    struct Case {
        const char* name;
        bool topClaims;
        bool topSwallows;
        std::vector<std::string> expected;
    };
    // In the last case top returns false, so its swallow flag has no effect: bottom still hears
    // the touch, and top gets no ended because it never claimed. In the second case both claim the
    // same touch, and both hear its end in the same top-down order.
    const std::vector<Case> cases = {
        {"claims and swallows", true, true, {"top.began", "top.ended"}},
        {"claims without swallowing",
         true,
         false,
         {"top.began", "bottom.began", "top.ended", "bottom.ended"}},
        {"declines though swallowing", false, true, {"top.began", "bottom.began", "bottom.ended"}},
    };
    for (const Case& c : cases) {
        // Cleaning up the old layers also drops their listeners, so those of the previous case
        // cannot write into this one's log.
        scene->removeAllChildren();
        log.clear();
        Layer* bottom = Layer::create();
        Layer* top = Layer::create();
        // Added first but drawn last: z-order decides, not registration order.
        scene->addChild(top, 2);
        scene->addChild(bottom, 1);
        listen(top, "top", c.topClaims, c.topSwallows);
        listen(bottom, "bottom", true, true);
        harness.tap(Vec2{10, 10});
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(EventDispatcherTest, PriorityFollowsDrawingOrderThroughTheTree) {
    Layer* back = Layer::create();
    Node* backChild = Node::create();
    Node* behindBack = Node::create();
    Layer* front = Layer::create();
    scene->addChild(back, 0);
    scene->addChild(front, 1);
    back->addChild(backChild, 5);
    back->addChild(behindBack, -1);
    // Each listener declines, so none can cut the touch off and the log shows the full order.
    // Drawing goes scene, behindBack (-1, before its parent), back, backChild (5, after its
    // parent), front; touches go through that list backwards.
    listen(back, "back", false, false);
    listen(backChild, "backChild", false, false);
    listen(behindBack, "behindBack", false, false);
    listen(front, "front", false, false);
    listen(scene, "scene", false, false);
    harness.touchBegan(1, Vec2{1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "backChild.began", "back.began",
                                             "behindBack.began", "scene.began"}));
}

// The dispatcher keeps the order between touches; every kind of change to the tree or the listeners
// must show in the next touch.
TEST_F(EventDispatcherTest, PriorityFollowsChangesBetweenTouches) {
    Layer* a = Layer::create();
    Layer* b = Layer::create();
    Node* holder = Node::create();
    scene->addChild(a, 1);
    scene->addChild(b, 2);
    scene->addChild(holder, 0);
    listen(a, "a", false, false);
    listen(b, "b", false, false);
    // Clearing first makes each result stand for one tap only. As no listener here claims, a tap
    // leaves just its began entries, which are the order itself.
    auto touch = [this] {
        log.clear();
        harness.tap(Vec2{1, 1});
        return log;
    };
    using Log = std::vector<std::string>;
    EXPECT_EQ(touch(), (Log{"b.began", "a.began"}));
    // 3 lifts a above b, which stays at 2, without any listener being added or removed.
    a->setLocalZOrder(3);
    EXPECT_EQ(touch(), (Log{"a.began", "b.began"})) << "z-order changed";
    // Passing false skips the cleanup, so a keeps its listener and needs no new registration under
    // its next parent.
    a->removeFromParentAndCleanup(false);
    // The parent's place counts before the node's own: holder is at 0, under b at 2, so all that
    // hangs below holder is heard after b.
    holder->addChild(a, -1);
    EXPECT_EQ(touch(), (Log{"b.began", "a.began"})) << "moved under another parent";
    Node* c = Node::create();
    // Within holder, c at 1 is drawn after a at -1 and is therefore heard before it.
    holder->addChild(c, 1);
    listen(c, "c", false, false);
    EXPECT_EQ(touch(), (Log{"b.began", "c.began", "a.began"})) << "listener added";
    // Only the listeners of b go. The node itself stays in the scene.
    dispatcher().removeEventListenersForTarget(b);
    EXPECT_EQ(touch(), (Log{"c.began", "a.began"})) << "listener removed";
    Scene* next = Scene::create();
    Layer* d = Layer::create();
    next->addChild(d);
    listen(d, "d", false, false);
    Director::getInstance()->replaceScene(next);
    // A frame is run so that the new scene is the running one before the next tap. Listeners of
    // the old scene then fall silent although nobody removed them here.
    harness.step();
    EXPECT_EQ(touch(), (Log{"d.began"})) << "scene replaced";
}

TEST_F(EventDispatcherTest, ClaimedTouchDeliversMovesAndEndToItsClaimerOnly) {
    Layer* a = Layer::create();
    Layer* b = Layer::create();
    scene->addChild(a, 1);
    scene->addChild(b, 0);
    listen(a, "a", false, false);
    // a sits above b but declines, so it hears the began and nothing after it. b claims and
    // becomes the one receiver of touch 3.
    listen(b, "b", true, false);
    harness.touchBegan(3, Vec2{5, 5});
    harness.touchMoved(3, Vec2{6, 5});
    // Touch 9 never began, so it has no claimer and its move must leave no entry.
    harness.touchMoved(9, Vec2{6, 5});
    harness.touchCancelled(3, Vec2{6, 6});
    // The cancel has already finished touch 3, so this late end finds no claimer. A claimer gets
    // either a cancel or an end for a touch, not both.
    harness.touchEnded(3, Vec2{6, 6});
    EXPECT_EQ(log, (std::vector<std::string>{"a.began", "b.began", "b.moved", "b.cancelled"}));
}

TEST_F(EventDispatcherTest, ListenersAreSilentWhileTheirNodeIsPausedOrNotRunning) {
    Layer* layer = Layer::create();
    // Registering before the node is in a scene is allowed: the listener is kept, silent, and
    // starts to hear once the node runs and is not paused.
    listen(layer, "layer", true, true);
    harness.tap(Vec2{1, 1});
    EXPECT_TRUE(log.empty()) << "not in the running scene";
    scene->addChild(layer);
    layer->pause();
    harness.tap(Vec2{1, 1});
    EXPECT_TRUE(log.empty()) << "paused";
    layer->resume();
    harness.tap(Vec2{1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"layer.began", "layer.ended"}));
}

TEST_F(EventDispatcherTest, EnginePauseLeavesTouchesOn) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    listen(layer, "layer", true, true);
    // Pausing the director differs from pausing a node: the node's listeners still hear touches,
    // so a pause menu can be operated.
    Director::getInstance()->pause();
    harness.step(1);
    harness.tap(Vec2{1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"layer.began", "layer.ended"}));
    // The single step accounts for the one frame. The tap itself draws none.
    EXPECT_EQ(harness.getRenderer().getFrameCount(), 1u) << "drawing goes on too";
}

TEST_F(EventDispatcherTest, ListenersAreRemovedWhenTheirNodeIsCleanedUp) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    listen(layer, "layer", true, true);
    EXPECT_EQ(dispatcher().getListenerCount(layer), 1u);
    // Holding a reference keeps the layer alive once its parent lets go of it, so the test can
    // still query it and add it again.
    RefPtr<Layer> keep(layer);
    layer->removeFromParent();
    EXPECT_EQ(dispatcher().getListenerCount(layer), 0u);
    // Adding the node back does not bring its listener back. Code that reuses a node after cleanup
    // has to register again.
    scene->addChild(layer);
    harness.tap(Vec2{1, 1});
    EXPECT_TRUE(log.empty());
}

TEST_F(EventDispatcherTest, ListenerMayRemoveItsNodeWhileHandlingATouch) {
    Layer* modal = Layer::create();
    Layer* below = Layer::create();
    scene->addChild(below, 0);
    scene->addChild(modal, 1);
    listen(below, "below", true, true);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Removing the node also unregisters this listener while the dispatcher is still calling it.
    // The callback goes on to use its captures, so the dispatcher must keep a running listener
    // alive until it returns.
    listener->onTouchBegan = [this, modal](Touch*, Event*) {
        modal->removeFromParent();
        log.push_back("modal.closed");
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, modal);
    harness.tap(Vec2{1, 1});
    // The claim still counts after the removal: the touch stays swallowed, so below hears neither
    // its began nor its end. Only the second tap gets through.
    EXPECT_EQ(log, (std::vector<std::string>{"modal.closed"}));
    harness.tap(Vec2{1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"modal.closed", "below.began", "below.ended"}));
}

TEST_F(EventDispatcherTest, AllAtOnceListenersGetBatchesMinusSwallowedTouches) {
    Layer* buttons = Layer::create();
    Layer* board = Layer::create();
    scene->addChild(board, 0);
    scene->addChild(buttons, 1);
    auto* oneByOne = EventListenerTouchOneByOne::create();
    oneByOne->setSwallowTouches(true);
    // Claims the left strip only: touch 1 at x = 10 is taken and swallowed, while touches 2 and 3
    // at 100 and 200 pass on to the board.
    oneByOne->onTouchBegan = [](Touch* touch, Event*) { return touch->getLocation().x < 50; };
    dispatcher().addEventListenerWithSceneGraphPriority(oneByOne, buttons);
    std::vector<std::vector<int>> batches;
    auto* all = EventListenerTouchAllAtOnce::create();
    // Captures by reference are fine here, since the batches are a local of the test that outlives
    // the touches sent below.
    all->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event* event) {
        std::vector<int> ids;
        for (Touch* t : touches) {
            ids.push_back(t->getId());
        }
        batches.push_back(ids);
        EXPECT_EQ(event->getCurrentTarget(), board);
    };
    // The moved phase gets a copy of the same callback, so both phases append to the same list of
    // batches.
    all->onTouchesMoved = all->onTouchesBegan;
    dispatcher().addEventListenerWithSceneGraphPriority(all, board);
    harness.touches(Event::Phase::Began, {{1, {10, 10}}, {2, {100, 10}}, {3, {200, 10}}});
    harness.touches(Event::Phase::Moved, {{2, {110, 10}}, {3, {210, 10}}});
    // The first batch began with three touches and arrives as {2, 3} because touch 1 was swallowed
    // above. The second holds just the two that moved.
    EXPECT_EQ(batches, (std::vector<std::vector<int>>{{2, 3}, {2, 3}}));
    // A swallowed touch still counts as active until it ends, hence 3 and not 2.
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 3u);
    harness.touches(Event::Phase::Ended, {{1, {10, 10}}, {2, {110, 10}}, {3, {210, 10}}});
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0u);
}

TEST_F(EventDispatcherTest, TouchKeepsStartPreviousAndCurrentLocations) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    std::vector<Vec2> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchMoved = [&](Touch* t, Event*) {
        // Each move overwrites the list, so the last one remains: start (10, 10), previous (20,
        // 15), current (25, 30), and a delta of current minus previous, (5, 15).
        seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation(), t->getDelta()};
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, layer);
    harness.touchBegan(0, Vec2{10, 10});
    harness.touchMoved(0, Vec2{20, 15});
    harness.touchMoved(0, Vec2{25, 30});
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 10}, {20, 15}, {25, 30}, {5, 15}}));
}

TEST_F(EventDispatcherTest, FramePixelTouchesArriveInWindowPoints) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    Vec2 location;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        location = t->getLocation();
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, layer);
    // 640 x 960 frame, 320 x 480 design: two pixels per point, y flipped.
    harness.frameTouches(Event::Phase::Began, {0}, {Vec2{100, 900}});
    // x is 100 / 2 = 50. y is 900 / 2 = 450 from the top, which is 480 - 450 = 30 from the bottom.
    EXPECT_EQ(location, (Vec2{50, 30}));
}

TEST_F(EventDispatcherTest, DisabledListenerAndStoppedPropagationKeepTouchesFromListenersBelow) {
    Layer* top = Layer::create();
    Layer* middle = Layer::create();
    Layer* bottom = Layer::create();
    scene->addChild(bottom, 0);
    scene->addChild(middle, 1);
    scene->addChild(top, 2);
    EventListenerTouchOneByOne* topListener = listen(top, "top", true, true);
    auto* stopper = EventListenerTouchOneByOne::create();
    stopper->onTouchBegan = [this](Touch*, Event* event) {
        log.push_back("middle.began");
        // Stopping the event works without a claim: although this listener returns false, bottom
        // never hears the touch.
        event->stopPropagation();
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(stopper, middle);
    listen(bottom, "bottom", true, true);
    // The listener would claim and swallow, but once disabled it is passed over entirely, so the
    // touch reaches middle.
    topListener->setEnabled(false);
    harness.touchBegan(0, Vec2{1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"middle.began"}));
}

TEST_F(EventDispatcherTest, DisabledDispatcherDropsTouches) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    listen(layer, "layer", true, true);
    dispatcher().setEnabled(false);
    harness.touchBegan(0, Vec2{1, 1});
    dispatcher().setEnabled(true);
    // The began was dropped while the dispatcher was off, so this end belongs to no known touch.
    // It must reach nobody and must not disturb the count of active touches.
    harness.touchEnded(0, Vec2{1, 1});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dispatcher().getActiveTouchCount(), 0u);
}

}  // namespace
}  // namespace engine

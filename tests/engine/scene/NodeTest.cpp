/*
 * Drives scene-graph nodes through a running director, with its scheduler, action manager and
 * event dispatcher, one frame at a time. A typical test builds a tree, puts it under a running
 * scene, steps the harness and reads back counters, positions or a log. One step lasts 1/60 s, so
 * a MoveBy of 60 units in one second shifts a node by 1 per frame, and many expected numbers rest
 * on that. Stepping also drains the autorelease pool, so a node that has to survive outside a tree
 * is held in a RefPtr.
 */
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/action/DelayTime.h"
#include "engine/action/MoveBy.h"
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NodeServices.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

namespace engine {
namespace {

// Nodes are shared through reference counts, never copied.
static_assert(!std::is_copy_constructible_v<Node>);
static_assert(!std::is_copy_assignable_v<Node>);
// Subclasses with members of their own, such as RecordingNode with its string, may be destroyed
// through a base pointer; without a virtual destructor that would be undefined behaviour.
static_assert(std::has_virtual_destructor_v<Node>);

class NodeTest : public ::testing::Test {
protected:
    // Built anew for each test. It outlives the locals of the test body, so hooks that run at
    // teardown must not write to such a local.
    HeadlessHarness harness{Size{640.0f, 960.0f}};

    // Returns a borrowed pointer to a scene that has already entered: the life-cycle test adds a
    // node to it and finds that node running with no frame in between.
    Scene* runScene() {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        return scene;
    }
};

std::vector<int> tagsOf(const Node& parent) {
    std::vector<int> tags;
    for (Node* child : parent.getChildren()) {
        tags.push_back(child->getTag());
    }
    return tags;
}

struct OrderCase {
    const char* name;
    std::vector<std::pair<int, int>> added;  // (z-order, tag) in order of arrival
    std::vector<int> expectedTags;
};

// In the board-like case tags 10, 11 and 5 share z 1 and keep their order of arrival, although 5
// is the smallest tag; 3 precedes them with z 0 and 1000 follows.
TEST_F(NodeTest, ChildrenAreOrderedByZOrderThenArrival) {
    const std::vector<OrderCase> cases = {
        {"arrival only", {{0, 1}, {0, 2}, {0, 3}}, {1, 2, 3}},
        {"z first", {{2, 1}, {1, 2}, {0, 3}}, {3, 2, 1}},
        {"ties keep arrival", {{1, 1}, {0, 2}, {1, 3}, {0, 4}}, {2, 4, 1, 3}},
        {"negative z before zero", {{0, 1}, {-1, 2}, {-5, 3}, {3, 4}}, {3, 2, 1, 4}},
        {"board-like layering", {{1, 10}, {0, 3}, {1, 11}, {1000, 1000}, {1, 5}}, {3, 10, 11, 5, 1000}},
    };
    for (const OrderCase& c : cases) {
        Node* parent = Node::create();
        for (const auto& [z, tag] : c.added) {
            parent->addChild(Node::create(), z, tag);
        }
        EXPECT_EQ(tagsOf(*parent), c.expectedTags) << c.name;
    }
}

TEST_F(NodeTest, ChangingTheZOrderMakesTheNodeTheNewestOfItsOrder) {
    Node* parent = Node::create();
    Node* first = Node::create();
    parent->addChild(first, 0, 1);
    parent->addChild(Node::create(), 0, 2);
    parent->addChild(Node::create(), 1, 3);
    // The order is already 0, yet the call counts as a new arrival and tag 1 moves behind tag 2.
    // An early return for an unchanged value would break this.
    first->setLocalZOrder(0);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{2, 1, 3}));
    first->setLocalZOrder(2);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{2, 3, 1}));
}

TEST_F(NodeTest, FindsChildrenByTagAndName) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    parent->addChild(a, 0, 7);
    parent->addChild(b, 0, "banner");
    EXPECT_EQ(parent->getChildByTag(7), a);
    EXPECT_EQ(parent->getChildByName("banner"), b);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(a->getParent(), parent);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

// One placement and the box it gives in the parent's space. The anchor is a fraction of the
// content size; it marks the point that lands on `position` and about which scale and rotation
// act.
struct BoxCase {
    const char* name;
    Size content;
    Vec2 anchor;
    Vec2 position;
    float scaleX;
    float scaleY;
    float rotation;
    Rect expected;
};

// A node placed as `c` says.
Node* placedNode(const BoxCase& c) {
    // The node is autoreleased and gets no owner here, so callers must finish with it before the
    // pool drains.
    Node* node = Node::create();
    node->setContentSize(c.content);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    node->setRotation(c.rotation);
    return node;
}

// In "scale and turn" the 40 × 20 content becomes 80 × 20, the quarter turn makes that 20 × 80,
// and the centred anchor at (0, 0) puts the corner at (-10, -40). Turning about the bottom-left
// corner sends (40, 0) to (0, -40) and (0, 20) to (20, 0), so that box hangs below the origin.
TEST_F(NodeTest, BoundingBoxIncludesScaleAndRotation) {
    const std::vector<BoxCase> cases = {
        {"plain", {40, 20}, {0, 0}, {10, 5}, 1, 1, 0, {10, 5, 40, 20}},
        {"centred anchor", {40, 20}, {0.5f, 0.5f}, {100, 100}, 1, 1, 0, {80, 90, 40, 20}},
        {"scaled about anchor", {40, 20}, {0.5f, 0.5f}, {100, 100}, 0.5f, 2, 0, {90, 80, 20, 40}},
        {"quarter turn clockwise", {40, 20}, {0.5f, 0.5f}, {100, 100}, 1, 1, 90, {90, 80, 20, 40}},
        {"quarter turn anticlockwise", {40, 20}, {0.5f, 0.5f}, {100, 100}, 1, 1, -90, {90, 80, 20, 40}},
        {"half turn", {40, 20}, {0, 0}, {0, 0}, 1, 1, 180, {-40, -20, 40, 20}},
        {"turn about the bottom-left corner", {40, 20}, {0, 0}, {0, 0}, 1, 1, 90, {0, -40, 20, 40}},
        {"scale and turn", {40, 20}, {0.5f, 0.5f}, {0, 0}, 2, 1, -90, {-10, -40, 20, 80}},
    };
    for (const BoxCase& c : cases) {
        EXPECT_EQ(placedNode(c)->getBoundingBox(), c.expected) << c.name;
    }
}

// The corners of a square of side 20 are 14.142 from its centre. At 45 degrees they lie on the
// axes, so the box runs from -14.142 to 14.142 and is 28.284 wide, give or take rounding.
TEST_F(NodeTest, BoundingBoxOfAnOddAngleHoldsTheTurnedCorners) {
    Node* node = Node::create();
    node->setContentSize(Size{20, 20});
    node->setAnchorPoint(Vec2{0.5f, 0.5f});
    node->setRotation(45);
    const Rect box = node->getBoundingBox();
    const float halfDiagonal = 10.0f * std::sqrt(2.0f);
    EXPECT_NEAR(box.getMinX(), -halfDiagonal, 1e-4);
    EXPECT_NEAR(box.getMaxY(), halfDiagonal, 1e-4);
    EXPECT_NEAR(box.size.width, 2 * halfDiagonal, 1e-4);
}

// Unturned nodes take a short way to their box; it must give exactly what the transform gives.
TEST_F(NodeTest, BoundingBoxOfAnUnturnedNodeEqualsItsTransformedContent) {
    // The expected box comes from the node's transform.
    const BoxCase cases[] = {
        {"unscaled", {37, 23}, {0, 0}, {12.5f, -3.25f}, 1, 1, 0, {}},
        {"anchored", {37, 23}, {0.5f, 0.5f}, {160.3f, 241.7f}, 1, 1, 0, {}},
        {"odd anchor", {64, 128}, {0.3f, 0.8f}, {-11.1f, 99.9f}, 1, 1, 0, {}},
        {"scaled", {64, 128}, {0.5f, 0.5f}, {48.0f, 368.25f}, 0.4873f, 1.3333334f, 0, {}},
        {"fitted cell", {58, 58}, {0.5f, 0.5f}, {100.1f, 200.2f}, 32.0f / 58.0f, 32.0f / 58.0f, 0, {}},
        {"mirrored", {40, 20}, {0.25f, 0.75f}, {7, 9}, -1.5f, 2, 0, {}},
        {"flipped", {40, 20}, {0.5f, 0.5f}, {7, 9}, 2, -0.5f, 0, {}},
        {"empty", {0, 0}, {0.5f, 0.5f}, {7, 9}, 3, 3, 0, {}},
    };
    for (const BoxCase& c : cases) {
        const Node* node = placedNode(c);
        const Rect expected =
            node->getNodeToParentTransform().apply(Rect{0.0f, 0.0f, c.content.width, c.content.height});
        const Rect box = node->getBoundingBox();
        // EXPECT_EQ gives floats no tolerance, so even a difference in the last bit fails. The
        // negative scales check that the short way also yields the transform's corner and size
        // when the content is mirrored.
        EXPECT_EQ(box.origin.x, expected.origin.x) << c.name;
        EXPECT_EQ(box.origin.y, expected.origin.y) << c.name;
        EXPECT_EQ(box.size.width, expected.size.width) << c.name;
        EXPECT_EQ(box.size.height, expected.size.height) << c.name;
    }
}

TEST_F(NodeTest, RotationIsClockwise) {
    Node* node = Node::create();
    node->setRotation(90);
    // The node's x axis points down in the parent after a clockwise quarter turn.
    const Vec2 p = node->getNodeToParentTransform().apply(Vec2{1, 0});
    // EXPECT_FLOAT_EQ leaves almost no room around zero: a float cosine of a quarter turn, about
    // -4e-8, would fail, so the transform has to give a true zero here.
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, -1.0f);
}

TEST_F(NodeTest, ConvertsBetweenWorldAndNodeSpaceThroughAncestors) {
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setPosition(100, 50);
    middle->setScale(2.0f);
    middle->setPosition(10, 10);
    leaf->setRotation(90);
    leaf->setPosition(5, 0);
    const Vec2 world = leaf->convertToWorldSpace(Vec2{1, 0});
    // leaf (1,0) -> turned (0,-1) -> moved (5,-1) -> scaled (10,-2) -> (20,8) -> (120,58).
    EXPECT_FLOAT_EQ(world.x, 120.0f);
    EXPECT_FLOAT_EQ(world.y, 58.0f);
    const Vec2 back = leaf->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 1.0f, 1e-5);
    EXPECT_NEAR(back.y, 0.0f, 1e-5);
}

// Writes the hooks it receives into a log shared by several nodes, which shows their order across
// the tree. The log is held by reference and must outlive the node's last hook. On the way in the
// entry follows the base call, which has visited the children by then; on the way out it comes
// first, so a parent's entry precedes its children's.
class RecordingNode : public Node {
public:
    // Creation takes three steps: construct, init(), autorelease(). The caller must add the node
    // to a tree or retain it before the next drain.
    static RecordingNode* create(std::string name, std::vector<std::string>& log) {
        auto* node = new RecordingNode(std::move(name), log);
        node->init();
        node->autorelease();
        return node;
    }
    void onEnter() override {
        Node::onEnter();
        m_log.push_back(m_name + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        m_log.push_back(m_name + ".didFinish");
    }
    void onExitTransitionDidStart() override {
        m_log.push_back(m_name + ".exitStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        m_log.push_back(m_name + ".exit");
        Node::onExit();
    }

private:
    RecordingNode(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST_F(NodeTest, LifeCycleRunsThroughTheTreeInDocumentedOrder) {
    std::vector<std::string> log;
    Scene* scene = runScene();
    RecordingNode* parent = RecordingNode::create("parent", log);
    // b arrives first but has the higher z-order, so the expected logs also show that hooks visit
    // children in sorted order, not in order of arrival.
    parent->addChild(RecordingNode::create("b", log), 1);
    parent->addChild(RecordingNode::create("a", log), 0);
    EXPECT_FALSE(parent->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "b.enter", "parent.enter", "a.didFinish",
                                             "b.didFinish", "parent.didFinish"}));
    log.clear();
    // Taking the subtree out here also means that its exit hooks have run before the local log
    // goes away.
    scene->removeChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"parent.exitStart", "a.exitStart", "b.exitStart", "parent.exit",
                                             "a.exit", "b.exit"}));
}

TEST_F(NodeTest, IsPolymorphicForCheckedDowncasts) {
    Scene* scene = runScene();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    EXPECT_NE(dynamic_cast<Scene*>(layer->getParent()), nullptr);
    EXPECT_EQ(dynamic_cast<Layer*>(layer->getParent()), nullptr);
}

TEST_F(NodeTest, ParentRetainsChildrenAndTheTreeDiesWithoutLeaks) {
    // Objects still waiting in the pool would be counted in `before` and freed later, which would
    // spoil the difference at the end.
    AutoreleasePool::current().drain();
    const long before = Ref::liveCount();
    {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // Ten children with five grandchildren each make 60 nodes. Each grandchild also gets an
        // action, a pending callback and a touch listener, registrations that could keep it alive
        // or be left behind.
        for (int i = 0; i < 10; ++i) {
            Node* child = Node::create();
            scene->addChild(child, i % 3, i);
            for (int j = 0; j < 5; ++j) {
                Node* grandChild = Layer::create();
                child->addChild(grandChild);
                grandChild->runAction(MoveBy::create(1.0f, Vec2{1, 1}));
                grandChild->scheduleOnce([](float) {}, 10.0f, "later");
                auto* listener = EventListenerTouchOneByOne::create();
                listener->onTouchBegan = [](Touch*, Event*) { return true; };
                grandChild->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                         grandChild);
            }
        }
        // These frames drain the pool, so the next count covers what the tree and the services
        // hold: the 60 nodes plus the scene, actions and listeners.
        harness.step(3);
        EXPECT_GT(Ref::liveCount(), before + 60);
        // The change takes effect in the next frame, where the old tree leaves and is cleaned up.
        Director::getInstance()->replaceScene(Scene::create());
        harness.step(1);
    }
    AutoreleasePool::current().drain();
    // Only the replacement scene is left.
    EXPECT_EQ(Ref::liveCount(), before + 1);
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->getListenerCount(), 0u);
}

TEST_F(NodeTest, AnUnretainedNodeDiesAtTheNextDrain) {
    AutoreleasePool::current().drain();
    const long before = Ref::liveCount();
    // The result is dropped, so the pool's reference is the last one and the next frame frees the
    // node.
    Node::create();
    EXPECT_EQ(Ref::liveCount(), before + 1);
    harness.step(1);
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(NodeTest, NodesReachTheServicesTheDirectorInstalled) {
    Director* director = Director::getInstance();
    RefPtr<Node> node(Node::create());
    EXPECT_EQ(node->getScheduler(), director->getScheduler());
    EXPECT_EQ(node->getActionManager(), director->getActionManager());
    EXPECT_EQ(node->getEventDispatcher(), director->getEventDispatcher());
    ASSERT_NE(NodeServices::current(), nullptr);
    EXPECT_EQ(&NodeServices::runner(), director);
    // The factor is changed after the services were installed, so a value copied at start-up would
    // fail the next check.
    director->setContentScaleFactor(2.0f);
    EXPECT_EQ(NodeServices::getContentScaleFactor(), 2.0f);
}

// A node that outlives the director (held by a host until after shutdown) stops and unschedules
// nothing, and does not bring a new director to life.
TEST_F(NodeTest, AfterTheDirectorIsGoneANodeStopsNothingAndMakesNoDirector) {
    RefPtr<Node> node(Node::create());
    node->runAction(DelayTime::create(1.0f));
    node->schedule([](float) {}, "tick");
    Director::destroyInstance();

    // With the director gone there is no scheduler or action manager to forward to, so each of
    // these calls has to cope with a missing service.
    node->stopAllActions();
    node->unscheduleAllCallbacks();
    node->unschedule("tick");
    node->cleanup();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_EQ(node->getScheduler(), nullptr);
    EXPECT_EQ(NodeServices::current(), nullptr);
    // Without a director the runner still answers, with an empty window size, and the scale factor
    // falls back to 1.
    EXPECT_EQ(NodeServices::runner().getWinSize(), Size{});
    EXPECT_EQ(NodeServices::getContentScaleFactor(), 1.0f);
    // The destructor is part of the check, as it too must manage without the services.
    // peekInstance() then reports a missing director as null.
    node.reset();
    EXPECT_EQ(Director::peekInstance(), nullptr);
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndCallbacksForGood) {
    Scene* scene = runScene();
    // Held here because removal drops the tree's reference and later frames drain the pool.
    RefPtr<Node> node(Node::create());
    scene->addChild(node.get());
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    node->runAction(MoveBy::create(1.0f, Vec2{60, 0}));
    harness.step(2);
    EXPECT_EQ(calls, 2);
    node->removeFromParentAndCleanup(true);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled("tick"));
    // Even back in the tree, nothing of the old work resumes.
    const Vec2 where = node->getPosition();
    scene->addChild(node.get());
    harness.step(5);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node->getPosition(), where);
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsWorkForReentry) {
    Scene* scene = runScene();
    RefPtr<Node> node(Node::create());
    scene->addChild(node.get());
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    harness.step(1);
    // Without cleanup the callback stays registered but is held back: one call before removal,
    // none in the three frames outside the tree and two after re-entry make 3.
    node->removeFromParentAndCleanup(false);
    harness.step(3);
    EXPECT_EQ(calls, 1) << "not running: silent";
    scene->addChild(node.get());
    harness.step(2);
    EXPECT_EQ(calls, 3);
}

// A node is known to the scheduler and the action manager only from its first callback or action on;
// whatever state it is in then, that work waits until the node runs and is not paused.
TEST_F(NodeTest, FirstWorkWaitsUntilTheNodeRunsUnpaused) {
    struct Case {
        const char* name;
        void (*before)(Scene& scene, Node& node);  // the node's state when its first work starts
        void (*start)(Scene& scene, Node& node);   // what lets it run
    };
    const Case cases[] = {
        {"never added", [](Scene&, Node&) {}, [](Scene& scene, Node& node) { scene.addChild(&node); }},
        {"paused while running",
         [](Scene& scene, Node& node) {
             scene.addChild(&node);
             node.pause();
         },
         [](Scene&, Node& node) { node.resume(); }},
        {"paused before it was added", [](Scene&, Node& node) { node.pause(); },
         [](Scene& scene, Node& node) {
             scene.addChild(&node);
             node.resume();
         }},
        {"removed after running",
         [](Scene& scene, Node& node) {
             scene.addChild(&node);
             node.removeFromParentAndCleanup(true);
         },
         [](Scene& scene, Node& node) { scene.addChild(&node); }},
    };
    Scene* scene = runScene();
    for (const Case& c : cases) {
        RefPtr<Node> node(Node::create());
        c.before(*scene, *node);
        int calls = 0;
        node->schedule([&](float) { ++calls; }, "tick");
        node->runAction(MoveBy::create(1.0f, Vec2{60, 0}));
        // The counter watches the callback and the position watches the action. After three silent
        // frames, two frames give exactly two calls, so time spent waiting is not made up.
        harness.step(3);
        EXPECT_EQ(calls, 0) << c.name;
        EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f) << c.name;
        c.start(*scene, *node);
        harness.step(2);
        EXPECT_EQ(calls, 2) << c.name;
        EXPECT_GT(node->getPositionX(), 0.0f) << c.name;
        // The cases share one scene, and the callback refers to this round's `calls`; removal with
        // cleanup ends it before that variable goes out of scope.
        node->removeFromParentAndCleanup(true);
    }
}

TEST_F(NodeTest, PausingANodeStopsOnlyThatNode) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    scene->addChild(parent);
    parent->addChild(child);
    int parentCalls = 0;
    int childCalls = 0;
    parent->schedule([&](float) { ++parentCalls; }, "p");
    child->schedule([&](float) { ++childCalls; }, "c");
    parent->runAction(MoveBy::create(1.0f, Vec2{60, 0}));
    child->runAction(MoveBy::create(1.0f, Vec2{60, 0}));
    harness.step(1);
    parent->pause();
    // Pausing is not passed down: the child runs 1 + 30 frames and reaches x = 31 in its parent's
    // space, while the parent waits at 1 and goes on to 2 after resume().
    harness.step(30);
    EXPECT_EQ(parentCalls, 1);
    EXPECT_FLOAT_EQ(parent->getPositionX(), 1.0f);
    EXPECT_EQ(childCalls, 31);
    EXPECT_FLOAT_EQ(child->getPositionX(), 31.0f);
    parent->resume();
    harness.step(1);
    EXPECT_EQ(parentCalls, 2);
    EXPECT_FLOAT_EQ(parent->getPositionX(), 2.0f);
}

TEST_F(NodeTest, RemovingItselfFromInsideItsOwnCallbackIsSafe) {
    Scene* scene = runScene();
    AutoreleasePool::current().drain();
    const long before = Ref::liveCount();
    Node* node = Node::create();
    scene->addChild(node);
    bool called = false;
    // The lambda captures a plain pointer and so adds no reference: the engine, not the callback,
    // has to keep the node alive during the call.
    node->scheduleOnce(
        [node, &called](float) {
            node->removeFromParent();
            // Still alive until the callback returns.
            called = node->getParent() == nullptr;
        },
        0.0f, "leave");
    harness.step(2);
    EXPECT_TRUE(called);
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(NodeTest, NodeCreatedBeforeTheSceneRunsStartsItsWorkOnEntering) {
    Node* node = Node::create();
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    node->runAction(MoveBy::create(1.0f, Vec2{60, 0}));
    // The director does not hold this scene yet. The RefPtr carries it, and through it the node,
    // over frames that drain the pool.
    RefPtr<Scene> scene(Scene::create());
    scene->addChild(node);
    harness.step(3);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f);
    Director::getInstance()->runWithScene(scene.get());
    // Work begins on entry with nothing made up for the three earlier frames: one call and 1 unit
    // of movement.
    harness.step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 1.0f);
}

// Keeps the frame time of each update() call, so a test can check both how often it ran and with
// what value.
class UpdatingNode : public Node {
public:
    static UpdatingNode* create() {
        auto* node = new UpdatingNode();
        node->init();
        node->autorelease();
        return node;
    }
    void update(float dt) override { frameTimes.push_back(dt); }
    std::vector<float> frameTimes;
};

TEST_F(NodeTest, ScheduleUpdateCallsTheVirtualUpdateEveryFrame) {
    Scene* scene = runScene();
    UpdatingNode* node = UpdatingNode::create();
    scene->addChild(node);
    node->scheduleUpdate();
    harness.stepBy(0.01f);
    harness.stepBy(0.03f);
    node->unscheduleUpdate();
    // This frame comes after unscheduling, so 0.02 must be missing from the list.
    harness.stepBy(0.02f);
    EXPECT_EQ(node->frameTimes, (std::vector<float>{0.01f, 0.03f}));
}

TEST_F(NodeTest, FixedStepIntervalAtSixtyFramesASecondRunsEveryFrameWithTheFrameTime) {
    Scene* scene = runScene();
    Node* board = Node::create();
    scene->addChild(board);
    // An interval equal to the frame time is the tightest case: if rounding left the accumulated
    // time just below it, a frame would be skipped and a later call would get a double time.
    // Expecting 120 calls of one step each rules out both.
    const float step = 1.0f / 60.0f;
    std::vector<float> calls;
    board->schedule([&](float dt) { calls.push_back(dt); }, step, "tick");
    harness.step(120);
    ASSERT_EQ(calls.size(), 120u);
    for (float dt : calls) {
        EXPECT_FLOAT_EQ(dt, step);
    }
}

}  // namespace
}  // namespace engine

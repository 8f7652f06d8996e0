/*
 * Drives the engine without a window through a harness that owns the virtual clock, injects
 * touches and dumps the scene tree as JSON. Each test builds its harness first and then reaches
 * the same engine through the shared Director, so a scene set there is what the harness steps,
 * touches and dumps. The expected values are worked out by hand from the design size, the frame
 * size and a step of 1/60 s.
 */
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/Touch.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

/// Stands in for a content node that reports its frame name.
class FramedNode : public Node {
public:
    static FramedNode* create() {
        auto* node = new FramedNode();
        node->init();
        node->autorelease();
        return node;
    }
    // The keys added here land in the node's own JSON object, beside class, tag and z, and a
    // ValueVector comes out as a JSON array.
    void describe(ValueMap& description) const override {
        description["frame"] = "main_player.png";
        description["cells"] = ValueVector{Value(1), Value(2)};
    }
};

TEST(HeadlessHarnessTest, DumpsTheRunningTreeAsJson) {
    HeadlessHarness harness;
    // No scene runs yet, so the dump is JSON null rather than an empty object.
    EXPECT_TRUE(harness.dumpTree().is_null());
    Director::getInstance()->getOpenGLView()->setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
    Scene* scene = Scene::create();
    LayerColor* layer = LayerColor::create(Color4B{0, 0, 0, 100}, 100, 50);
    layer->setPosition(10, 20);
    scene->addChild(layer, 3, 7);
    FramedNode* car = FramedNode::create();
    car->setContentSize(Size{40, 20});
    car->setAnchorPoint(Vec2{0.5f, 0.5f});
    car->setPosition(50, 25);
    car->setRotation(-90);
    car->setVisible(false);
    layer->addChild(car, -1, 5);
    Director::getInstance()->runWithScene(scene);

    const nlohmann::json tree = harness.dumpTree();
    EXPECT_EQ(tree["class"], "Scene");
    EXPECT_EQ(tree["boundingBox"], nlohmann::json({0, 0, 320, 480}));
    const nlohmann::json& layerJson = tree["children"][0];
    EXPECT_EQ(layerJson["class"], "LayerColor");
    EXPECT_EQ(layerJson["tag"], 7);
    EXPECT_EQ(layerJson["z"], 3);
    EXPECT_EQ(layerJson["position"], nlohmann::json({10, 20}));
    EXPECT_EQ(layerJson["opacity"], 100);
    const nlohmann::json& carJson = layerJson["children"][0];
    // The dump drops the leading engine namespace but keeps the unnamed one inside it.
    EXPECT_EQ(carJson["class"], "(anonymous namespace)::FramedNode");
    EXPECT_EQ(carJson["tag"], 5);
    EXPECT_EQ(carJson["z"], -1);
    EXPECT_EQ(carJson["visible"], false);
    // The box is in the parent's space: 40 x 20 turned by 90 degrees is 20 x 40, centred on (50,
    // 25), so it starts at (40, 5). The layer's own (10, 20) is not added.
    EXPECT_EQ(carJson["boundingBox"], nlohmann::json({40, 5, 20, 40}));
    EXPECT_EQ(carJson["frame"], "main_player.png");
    EXPECT_EQ(carJson["cells"], nlohmann::json({1, 2}));
    EXPECT_TRUE(carJson["children"].empty());
}

TEST(HeadlessHarnessTest, VirtualClockAdvancesInWholeFrames) {
    HeadlessHarness harness;
    EXPECT_EQ(harness.advance(1.25), 75);
    EXPECT_EQ(harness.getFrameCount(), 75u);
    EXPECT_NEAR(harness.getElapsedSeconds(), 1.25, 1e-5);
    harness.setFrameSeconds(0.1f);
    // 0.25 s at 0.1 s a frame is 2.5 frames, which is run as 3. The total below is then 75 + 3 + 2
    // = 80.
    EXPECT_EQ(harness.advance(0.25), 3);
    harness.step(2);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 80u);
    EXPECT_EQ(harness.getRenderer().getFrameCount(), 1u) << "the still empty scene is drawn once";
}

TEST(HeadlessHarnessTest, InjectsMultiTouchBatchesInPointsAndInFramePixels) {
    HeadlessHarness harness(Size{1080, 1920});
    Director::getInstance()->getOpenGLView()->setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    std::vector<std::vector<Vec2>> batches;
    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) {
        std::vector<Vec2> points;
        for (Touch* t : touches) {
            points.push_back(t->getLocation());
        }
        batches.push_back(points);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    harness.touches(Event::Phase::Began, {{0, {1, 2}}, {1, {3, 4}}});
    // Frame pixels count y downwards, so (0, 1920) is the bottom left corner. Ids 2 and 3 are new
    // because touches 0 and 1 have not ended.
    harness.frameTouches(Event::Phase::Began, {2, 3}, {Vec2{0, 1920}, Vec2{1080, 0}});
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0], (std::vector<Vec2>{{1, 2}, {3, 4}}));
    ASSERT_EQ(batches[1].size(), 2u);
    // 1080 x 1920 under a 320-wide design: 3.375 pixels per point and a design height of 569.
    EXPECT_NEAR(batches[1][0].x, 0.0f, 1e-4);
    // 569 points need 1920.375 pixels, 0.375 more than the frame has. Half of that, 0.1875 pixels,
    // is cut off at each end, and 0.1875 / 3.375 = 0.0556 points.
    EXPECT_NEAR(batches[1][0].y, 0.0556f, 1e-3);
    EXPECT_NEAR(batches[1][1].x, 320.0f, 1e-4);
    EXPECT_NEAR(batches[1][1].y, 568.94f, 1e-2);
}

}  // namespace
}  // namespace engine

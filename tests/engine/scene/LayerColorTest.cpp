/*
 * Checks colour layers from creation to the draw calls they cause in a headless run. The fixture
 * maps a 640 × 960 pixel window to 320 × 480 points, two pixels to a point. Tests that draw build
 * a scene, hand it to the Director, step the harness once and only then read the recorded calls or
 * frame setup.
 */
#include "engine/scene/LayerColor.h"

#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

namespace engine {
namespace {

class LayerColorTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the harness already exists when the Director is
    // asked for its view. The fixed width gives 640 / 320 = 2 pixels per point, hence a height of
    // 960 / 2 = 480 points.
    LayerColorTest() {
        Director::getInstance()->getOpenGLView()->setDesignResolutionSize(320, 480,
                                                                          ResolutionPolicy::FixedWidth);
    }
    HeadlessHarness harness{Size{640.0f, 960.0f}};
};

TEST_F(LayerColorTest, FullWindowLayerTakesTheWindowSizeAndColour) {
    LayerColor* layer = LayerColor::create(Color4B{10, 20, 30, 128});
    EXPECT_EQ(layer->getContentSize(), (Size{320, 480}));
    EXPECT_EQ(layer->getColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(layer->getOpacity(), 128);
}

TEST_F(LayerColorTest, DrawsChildrenAroundItselfByZOrder) {
    Scene* scene = Scene::create();
    LayerColor* back = LayerColor::create(Color4B{1, 0, 0, 255}, 10, 10);
    LayerColor* middle = LayerColor::create(Color4B{2, 0, 0, 255}, 20, 20);
    LayerColor* front = LayerColor::create(Color4B{3, 0, 0, 255}, 30, 30);
    LayerColor* hidden = LayerColor::create(Color4B{4, 0, 0, 255}, 40, 40);
    // The front child is added before the back one, so insertion order cannot produce the expected
    // result; only the z-order can. The red values 1 to 4 identify the layers in the recorded
    // calls.
    middle->addChild(front, 1);
    middle->addChild(back, -1);
    middle->addChild(hidden, 2);
    hidden->setVisible(false);
    middle->setPosition(100, 200);
    scene->addChild(middle);
    Director::getInstance()->runWithScene(scene);
    harness.step(1);
    const auto& calls = harness.getRenderer().getDrawCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].color.r, 1);
    EXPECT_EQ(calls[1].color.r, 2);
    EXPECT_EQ(calls[2].color.r, 3);
    // The child keeps its default position, so its bounds start at its parent's (100, 200) and
    // have its own size.
    EXPECT_EQ(calls[2].bounds, (Rect{100, 200, 30, 30}));
    EXPECT_EQ(calls[1].texture, nullptr);
}

TEST_F(LayerColorTest, FrameSetupTellsTheRendererHowPointsMapToPixels) {
    Director::getInstance()->runWithScene(Scene::create());
    Director::getInstance()->setClearColor(Color4B{9, 8, 7, 255});
    harness.step(1);
    const FrameSetup& setup = harness.getRenderer().getLastFrameSetup();
    EXPECT_EQ(setup.framePixels, (Size{640, 960}));
    EXPECT_EQ(setup.clearColor, (Color4B{9, 8, 7, 255}));
    // Points count y upwards and pixels count it downwards: y = 0 maps to 960, and y = 480 maps to
    // 960 - 2 × 480 = 0.
    EXPECT_EQ(setup.pointsToPixels.apply(Vec2{0, 0}), (Vec2{0, 960}));
    EXPECT_EQ(setup.pointsToPixels.apply(Vec2{320, 480}), (Vec2{640, 0}));
    EXPECT_FALSE(harness.getRenderer().isInFrame());
}

TEST_F(LayerColorTest, OpacityGoesIntoTheDrawnColourAndClearLayersDrawNothing) {
    Scene* scene = Scene::create();
    LayerColor* dim = LayerColor::create(Color4B{0, 0, 0, 255}, 10, 10);
    LayerColor* clear = LayerColor::create(Color4B{0, 0, 0, 0}, 10, 10);
    dim->setOpacity(100);
    scene->addChild(dim);
    scene->addChild(clear);
    Director::getInstance()->runWithScene(scene);
    harness.step(1);
    const auto& calls = harness.getRenderer().getDrawCalls();
    // Two layers were added, but the one with alpha 0 must not cost a draw call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].color.a, 100);
}

}  // namespace
}  // namespace engine

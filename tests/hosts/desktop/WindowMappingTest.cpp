#include "WindowMapping.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

// A 720 × 1280 device frame with 320 × 569 design points (2.25 pixels per point), drawn at 2 pixels per
// point into a 640 × 1138 art frame.
WindowMapping makeMapping(engine::Size window) {
    WindowMapping mapping;
    mapping.windowSize = window;
    mapping.artFramePixels = engine::Size(640, 1138);
    mapping.contentScaleFactor = 2.0f;
    mapping.pointsToDeviceFrame = engine::AffineTransform{2.25f, 0.0f, 0.0f, -2.25f, 0.0f, 1280.0f};
    return mapping;
}

void expectNear(engine::Vec2 actual, engine::Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.05f);
    EXPECT_NEAR(actual.y, expected.y, 0.05f);
}

TEST(WindowMappingTest, WindowOfTheArtFrameSizeMapsStraightToTheDeviceFrame) {
    const WindowMapping mapping = makeMapping(engine::Size(640, 1138));
    expectNear(mapping.windowToDeviceFrame(engine::Vec2(0, 0)), engine::Vec2(0, 1280 - 569 * 2.25f));
    expectNear(mapping.windowToDeviceFrame(engine::Vec2(640, 1138)), engine::Vec2(720, 1280));
    expectNear(mapping.windowToDeviceFrame(engine::Vec2(320, 569)), engine::Vec2(360, 1280 - 284.5f * 2.25f));
}

TEST(WindowMappingTest, LetterboxedWindowUndoesTheScaleAndTheBars) {
    // Twice as wide as needed: the frame is shown 569 high, 320 wide, with 160-pixel bars left and right.
    const WindowMapping mapping = makeMapping(engine::Size(640, 569));
    expectNear(mapping.windowToDeviceFrame(engine::Vec2(160, 569)), engine::Vec2(0, 1280));
    expectNear(mapping.windowToDeviceFrame(engine::Vec2(480, 569)), engine::Vec2(720, 1280));
    // A click on a bar lands outside the frame, where no node is.
    EXPECT_LT(mapping.windowToDeviceFrame(engine::Vec2(10, 300)).x, 0.0f);
}

}  // namespace
}  // namespace desktop

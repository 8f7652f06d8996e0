/*
 * Checks how a view derives its scale, design size and view port from the frame under the fixed
 * width policy, and how touches convert between frame pixels and design points. Most tests build a
 * view with a given frame, set a design resolution and compare the results with sizes worked out
 * by hand. The director's window size is read through the view it holds, and the GL context
 * attributes are static state shared by the whole process.
 */
#include "engine/app/View.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Director.h"

namespace engine {
namespace {

struct ResolutionCase {
    const char* name;
    Size frame;
    Size requestedDesign;
    Size expectedDesign;
    float expectedScale;
};

class ViewTest : public ::testing::Test {
protected:
    // Runs after the test body's locals are gone, so a view held by a RefPtr there is released
    // before the director is destroyed.
    ~ViewTest() override { Director::destroyInstance(); }
};

TEST_F(ViewTest, FixedWidthKeepsTheWidthAndRoundsTheHeightUp) {
    // The scale is the frame width over the requested width, and the height follows from it: 720 /
    // 320 = 2.25 and 1280 / 2.25 = 568.9, which becomes 569. The 1440 x 3120 row tells rounding up
    // from rounding to nearest, as 3120 / 4.5 = 693.3 must give 694.
    const std::vector<ResolutionCase> cases = {
        {"640 x 960", {640, 960}, {320, 480}, {320, 480}, 2.0f},
        {"720 x 1280", {720, 1280}, {320, 480}, {320, 569}, 2.25f},
        {"1080 x 1920", {1080, 1920}, {320, 480}, {320, 569}, 3.375f},
        {"1440 x 3120", {1440, 3120}, {320, 480}, {320, 694}, 4.5f},
        {"1536 x 2048", {1536, 2048}, {320, 480}, {320, 427}, 4.8f},
        {"square frame with the landscape design", {1080, 1080}, {480, 320}, {480, 480}, 2.25f},
        {"landscape 1920 x 1080", {1920, 1080}, {480, 320}, {480, 270}, 4.0f},
    };
    for (const ResolutionCase& c : cases) {
        RefPtr<View> view(View::createWithFrameSize("test", c.frame));
        view->setDesignResolutionSize(c.requestedDesign.width, c.requestedDesign.height,
                                      ResolutionPolicy::FixedWidth);
        EXPECT_EQ(view->getDesignResolutionSize(), c.expectedDesign) << c.name;
        EXPECT_FLOAT_EQ(view->getScaleX(), c.expectedScale) << c.name;
        EXPECT_FLOAT_EQ(view->getScaleY(), c.expectedScale) << c.name;
        // The view port covers the design area and is centred on the frame.
        const Rect port = view->getViewPortRect();
        EXPECT_NEAR(port.size.width, c.expectedDesign.width * c.expectedScale, 1e-2) << c.name;
        EXPECT_NEAR(port.size.height, c.expectedDesign.height * c.expectedScale, 1e-2) << c.name;
        EXPECT_NEAR(port.getMidX(), c.frame.width / 2, 1e-2) << c.name;
        EXPECT_NEAR(port.getMidY(), c.frame.height / 2, 1e-2) << c.name;
        // Rounding up adds less than one point, which is less than one scale in pixels: 569 * 2.25
        // = 1280.25 overshoots a 1280 frame by 0.25.
        EXPECT_LE(port.size.height - c.frame.height, c.expectedScale)
            << c.name << ": less than a point cut off";
        EXPECT_EQ(view->getVisibleSize(), c.expectedDesign) << c.name;
    }
}

TEST_F(ViewTest, FramePixelsConvertToWindowPointsWithYUp) {
    RefPtr<View> view(View::createWithFrameSize("test", Size{640, 960}));
    view->setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
    struct Case {
        Vec2 pixels;
        Vec2 points;
    };
    // Pixels count y down from the top and points count it up from the bottom. At scale 2, pixel
    // (100, 900) gives x = 100 / 2 = 50 and y = (960 - 900) / 2 = 30.
    const std::vector<Case> cases = {
        {{0, 960}, {0, 0}},       {{0, 0}, {0, 480}},     {{640, 0}, {320, 480}},
        {{320, 480}, {160, 240}}, {{100, 900}, {50, 30}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view->convertFramePointToWorld(c.pixels), c.points);
    }
}

TEST_F(ViewTest, PointsToPixelsUndoesTheTouchConversion) {
    // With this frame the port is 569 * 3.375 = 1920.375 pixels high, slightly more than the
    // frame, so both conversions have to use the same small offset to cancel out.
    RefPtr<View> view(View::createWithFrameSize("test", Size{1080, 1920}));
    view->setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
    const AffineTransform toPixels = view->getPointsToFramePixelsTransform();
    for (Vec2 pixels : {Vec2{0, 0}, Vec2{1080, 1920}, Vec2{17, 1203}}) {
        const Vec2 back = toPixels.apply(view->convertFramePointToWorld(pixels));
        EXPECT_NEAR(back.x, pixels.x, 1e-3);
        EXPECT_NEAR(back.y, pixels.y, 1e-3);
    }
}

TEST_F(ViewTest, ChangingTheFrameReappliesTheDesignResolution) {
    RefPtr<View> view(View::createWithFrameSize("test", Size{640, 960}));
    view->setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
    // Only the frame is passed here, so the view must remember the requested 320 x 480 and the
    // policy: 1080 / 320 = 3.375 and 1920 / 3.375 = 568.9, rounded up to 569.
    view->setFrameSize(Size{1080, 1920});
    EXPECT_EQ(view->getDesignResolutionSize(), (Size{320, 569}));
}

TEST_F(ViewTest, DirectorWindowSizeIsTheDesignSize) {
    Director* director = Director::getInstance();
    EXPECT_EQ(director->getWinSize(), (Size{0, 0})) << "no view yet";
    View* view = View::createWithFrameSize("test", Size{1536, 2048});
    director->setOpenGLView(view);
    // The design size is set after the director got the view, so the director must follow later
    // changes. In pixels its width is 320 * 4.8 = 1536.
    view->setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
    EXPECT_EQ(director->getWinSize(), (Size{320, 427}));
    EXPECT_EQ(director->getVisibleSize(), (Size{320, 427}));
    EXPECT_EQ(director->getVisibleOrigin(), (Vec2{0, 0}));
    EXPECT_NEAR(director->getWinSizeInPixels().width, 1536.0f, 1e-3);
}

TEST_F(ViewTest, GLContextAttributesAreKeptForTheHost) {
    GLContextAttrs attrs;
    attrs.depthBits = 16;
    attrs.stencilBits = 0;
    View::setGLContextAttrs(attrs);
    EXPECT_EQ(View::getGLContextAttrs().depthBits, 16);
    EXPECT_EQ(View::getGLContextAttrs().stencilBits, 0);
    EXPECT_EQ(View::getGLContextAttrs().redBits, 8);
    // The attributes are static and outlast this test, so the defaults are put back for the tests
    // that follow.
    View::setGLContextAttrs(GLContextAttrs{});
}

}  // namespace
}  // namespace engine

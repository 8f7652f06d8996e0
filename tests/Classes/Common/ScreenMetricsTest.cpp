/*
 * Launches the application headlessly at several frame sizes and checks the window, orientation
 * and scale values that start-up leaves behind. A table of cases feeds one parameterised test, and
 * a second test resizes the frame after launch. The metrics are static functions that follow the
 * shared Director's window, so each test launches its own application before reading them.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "Common/CommonFunction.h"
#include "Common/GameApplication.h"
#include "GameTestSupport.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/testing/HeadlessHarness.h"

namespace {

// The table below fills this struct by position, so a change in the field order has to be made
// there too.
struct MetricsCase {
    const char* name;
    engine::Size frame;
    engine::Size window;
    bool isPortrait;
    float scaleRate;
    float adjustRate;
    engine::Vec2 scaleRatio;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures, so it
// must stay in the namespace of the struct.
void PrintTo(const MetricsCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenMetricsTest : public ::testing::TestWithParam<MetricsCase> {};

// The table is rounded to five decimals, an error of at most 0.000005, which this tolerance still
// admits.
constexpr float kTolerance = 1e-5f;

TEST_P(ScreenMetricsTest, StartUpGivesTheWindowAndItsMetrics) {
    const MetricsCase& c = GetParam();
    gametest::GameEnvironment environment;
    engine::HeadlessHarness harness(c.frame);
    GameApplication app;
    ASSERT_TRUE(harness.launch(app));

    engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director->getWinSize();
    EXPECT_FLOAT_EQ(window.width, c.window.width);
    EXPECT_FLOAT_EQ(window.height, c.window.height);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2.0f);

    EXPECT_EQ(CommonFunction::isOrientationPortrait(), c.isPortrait);
    EXPECT_NEAR(CommonFunction::getScaleRate(), c.scaleRate, kTolerance);
    EXPECT_NEAR(CommonFunction::getAdjustRate(), c.adjustRate, kTolerance);
    EXPECT_NEAR(CommonFunction::getScaleRateFill(), c.scaleRate, kTolerance);
    EXPECT_NEAR(CommonFunction::getAdjustRateFill(), c.adjustRate, kTolerance);
    // Ten times the rate carries ten times the table's rounding error, up to 0.00005, hence the
    // wider tolerance.
    EXPECT_NEAR(CommonFunction::getValueOnScale(10.0f), 10.0f * c.adjustRate, 1e-4f);
    EXPECT_FLOAT_EQ(CommonFunction::getAdHeight(), 100.0f);
    const engine::Vec2 ratio = CommonFunction::scaleRatio();
    EXPECT_NEAR(ratio.x, c.scaleRatio.x, kTolerance);
    EXPECT_NEAR(ratio.y, c.scaleRatio.y, kTolerance);
}

// Heights round up to whole points: 1440 x 3120 at width 320 gives 693.33, so 694. Each ratio is
// the smaller over the larger of the window and 320 x 568 on that axis, here 568 / 694 = 0.81844.
// For 1536 x 2048 the scale rate is the smaller of 320 / 640 and 427 / 960, so 0.44479, and the
// adjusted rate is twice that, as the content scale is 2.
INSTANTIATE_TEST_SUITE_P(
    Frames, ScreenMetricsTest,
    ::testing::Values(
        MetricsCase{"f640x960", {640, 960}, {320, 480}, true, 0.5f, 1.0f, {1.0f, 0.84507f}},
        MetricsCase{"f720x1280", {720, 1280}, {320, 569}, true, 0.5f, 1.0f, {1.0f, 0.99824f}},
        MetricsCase{"f1080x1920", {1080, 1920}, {320, 569}, true, 0.5f, 1.0f, {1.0f, 0.99824f}},
        MetricsCase{"f1440x3120", {1440, 3120}, {320, 694}, true, 0.5f, 1.0f, {1.0f, 0.81844f}},
        MetricsCase{"f1536x2048", {1536, 2048}, {320, 427}, true, 0.44479f, 0.88958f, {1.0f, 0.75176f}},
        // A square frame is landscape: design width 480, the 960 x 640 reference.
        MetricsCase{"f1000x1000", {1000, 1000}, {480, 480}, false, 0.5f, 1.0f, {0.66667f, 0.84507f}},
        MetricsCase{"f480x320", {480, 320}, {480, 320}, false, 0.5f, 1.0f, {0.66667f, 0.56338f}}),
    [](const ::testing::TestParamInfo<MetricsCase>& info) { return std::string(info.param.name); });

// Every metric reads the window at the moment of the call, so it follows a later design resolution.
TEST(ScreenMetrics, FollowTheCurrentWindow) {
    gametest::GameEnvironment environment;
    engine::HeadlessHarness harness(engine::Size{640, 1136});
    GameApplication app;
    ASSERT_TRUE(harness.launch(app));
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getWinSize().height, 568.0f);
    EXPECT_FLOAT_EQ(CommonFunction::scaleRatio().x, 1.0f);
    EXPECT_FLOAT_EQ(CommonFunction::scaleRatio().y, 1.0f);

    // The design width stays 320 after this resize, so the height becomes 320 * 640 / 960 =
    // 213.33, rounded up to 214.
    engine::Director::getInstance()->getOpenGLView()->setFrameSize(engine::Size{960, 640});
    EXPECT_FALSE(CommonFunction::isOrientationPortrait());
    EXPECT_NEAR(CommonFunction::scaleRatio().y, 214.0f / 568.0f, kTolerance);
}

}  // namespace

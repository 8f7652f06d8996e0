/*
 * Feeds presses, moves and releases to a WindowInput over a 720 × 1280 frame and compares the
 * touches that come back, flattened to plain number lists. The button state and the modifier seen
 * at the press carry over between calls, so the order of calls inside each test matters.
 */
#include "WindowInput.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

// The fingers of one event, as (id, x, y) triples.
std::vector<std::vector<float>> fingers(const std::optional<WindowTouches>& touches) {
    // An empty optional gives an empty list, so a refused event fails the comparison instead of
    // being dereferenced.
    std::vector<std::vector<float>> result;
    for (std::size_t i = 0; touches && i < touches->ids.size(); ++i) {
        result.push_back(
            {static_cast<float>(touches->ids[i]), touches->framePixels[i].x, touches->framePixels[i].y});
    }
    return result;
}

TEST(WindowInputTest, AHeldModifierAddsAFingerMirroredThroughTheFrameCentre) {
    WindowInput input(engine::Size(720.0f, 1280.0f));
    const auto down = input.press(engine::Vec2(100.0f, 200.0f), true);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->type, ScriptEventType::Down);
    // The second finger is the frame size minus the first: 720 - 100 = 620 and 1280 - 200 = 1080.
    // At the centre, (360, 640), both fingers meet.
    EXPECT_EQ(fingers(down), (std::vector<std::vector<float>>{{0, 100, 200}, {1, 620, 1080}}));
    const auto moved = input.move(engine::Vec2(360.0f, 640.0f));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->type, ScriptEventType::Move);
    EXPECT_EQ(fingers(moved), (std::vector<std::vector<float>>{{0, 360, 640}, {1, 360, 640}}));
    const auto up = input.release(engine::Vec2(700.0f, 0.0f));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->type, ScriptEventType::Up);
    EXPECT_EQ(fingers(up), (std::vector<std::vector<float>>{{0, 700, 0}, {1, 20, 1280}}));
    // The next press without the modifier is one finger again.
    EXPECT_EQ(fingers(input.press(engine::Vec2(5.0f, 6.0f), false)),
              (std::vector<std::vector<float>>{{0, 5, 6}}));
    // The move takes no modifier argument; the finger count follows from the press before it.
    EXPECT_EQ(fingers(input.move(engine::Vec2(7.0f, 8.0f))), (std::vector<std::vector<float>>{{0, 7, 8}}));
}

TEST(WindowInputTest, TheButtonsStateGatesEachEvent) {
    WindowInput input(engine::Size(720.0f, 1280.0f));
    EXPECT_FALSE(input.move(engine::Vec2(1.0f, 1.0f))) << "a move with the button up";
    EXPECT_FALSE(input.release(engine::Vec2(1.0f, 1.0f))) << "a lift with the button up";
    EXPECT_TRUE(input.press(engine::Vec2(1.0f, 1.0f), false));
    EXPECT_TRUE(input.isDown());
    // The refused press leaves the first one in force, so the release after it is still accepted.
    EXPECT_FALSE(input.press(engine::Vec2(2.0f, 2.0f), true)) << "a second press while down";
    EXPECT_TRUE(input.release(engine::Vec2(1.0f, 1.0f)));
    EXPECT_FALSE(input.isDown());
    EXPECT_FALSE(input.release(engine::Vec2(1.0f, 1.0f)));
}

}  // namespace
}  // namespace desktop

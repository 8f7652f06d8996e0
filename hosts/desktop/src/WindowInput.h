#pragma once

#include <optional>
#include <vector>

#include "InputScript.h"
#include "engine/base/Geometry.h"

namespace desktop {

/// Touches of one mouse event, in device-frame pixels, as the host injects them.
struct WindowTouches {
    ScriptEventType type = ScriptEventType::Down;  ///< down, move or up
    std::vector<int> ids;                          ///< finger 0, and finger 1 when mirrored
    std::vector<engine::Vec2> framePixels;         ///< one point per finger
};

/// The mouse of a window as fingers: the left button is finger 0, and a press with Shift or Ctrl held
/// adds finger 1, mirrored through the frame's centre until the button lifts (pinches, two-finger drags).
class WindowInput {
public:
    /// Fingers on a device frame of `framePixels`.
    explicit WindowInput(engine::Size framePixels);

    /// The button goes down at `point` (frame pixels); nothing while it is already down.
    std::optional<WindowTouches> press(engine::Vec2 point, bool isSecondFingerHeld);
    /// The mouse moves to `point` (frame pixels); nothing while the button is up.
    std::optional<WindowTouches> move(engine::Vec2 point);
    /// The button lifts at `point` (frame pixels); nothing while it is already up.
    std::optional<WindowTouches> release(engine::Vec2 point);

    /// True while the button is down.
    bool isDown() const { return m_isDown; }

private:
    WindowTouches touches(ScriptEventType type, engine::Vec2 point) const;

    engine::Size m_framePixels;
    bool m_isDown = false;
    bool m_isSecondFingerDown = false;
};

}  // namespace desktop

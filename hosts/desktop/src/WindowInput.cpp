/*
 * Turns mouse events into one or two touches, with m_isDown letting through only the order press,
 * moves, release.
 */
#include "WindowInput.h"

namespace desktop {

WindowInput::WindowInput(engine::Size framePixels) : m_framePixels(framePixels) {}

std::optional<WindowTouches> WindowInput::press(engine::Vec2 point, bool isSecondFingerHeld) {
    if (m_isDown) {
        return std::nullopt;
    }
    m_isDown = true;
    // Decided at the press and kept until the release, so changing the keys during a drag neither
    // adds nor drops a finger.
    m_isSecondFingerDown = isSecondFingerHeld;
    return touches(ScriptEventType::Down, point);
}

std::optional<WindowTouches> WindowInput::move(engine::Vec2 point) {
    if (!m_isDown) {
        return std::nullopt;
    }
    return touches(ScriptEventType::Move, point);
}

std::optional<WindowTouches> WindowInput::release(engine::Vec2 point) {
    if (!m_isDown) {
        return std::nullopt;
    }
    // Built before the flags are cleared, or the second finger would get no Up event.
    WindowTouches lifted = touches(ScriptEventType::Up, point);
    m_isDown = false;
    m_isSecondFingerDown = false;
    return lifted;
}

WindowTouches WindowInput::touches(ScriptEventType type, engine::Vec2 point) const {
    WindowTouches result;
    result.type = type;
    result.ids.push_back(0);
    result.framePixels.push_back(point);
    if (m_isSecondFingerDown) {
        result.ids.push_back(1);
        // On a 640 by 960 frame, finger 0 at (100, 200) puts finger 1 at (540, 760).
        result.framePixels.emplace_back(m_framePixels.width - point.x, m_framePixels.height - point.y);
    }
    return result;
}

}  // namespace desktop

#pragma once

namespace desktop {

/// The physics debug outlines (`--debug-physics`, the D key): while switched on, they live on the running
/// board, on every new board too.
class PhysicsDebugDrawing {
public:
    /// Outlines switched on or off; nothing is drawn before `sync`.
    explicit PhysicsDebugDrawing(bool isOn = false) : m_isOn(isOn) {}

    /// Switches the outlines on or off.
    void setOn(bool isOn) { m_isOn = isOn; }
    /// Switches them over and syncs the running board.
    void toggle();
    /// Adds the outlines to the running board, or takes them off, as they are switched.
    void sync() const;

private:
    bool m_isOn;
};

}  // namespace desktop

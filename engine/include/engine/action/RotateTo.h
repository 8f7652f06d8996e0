#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

/// Turns the target to an angle in degrees (clockwise positive) the shorter way round; it ends at an
/// angle equal to the destination modulo 360.
class RotateTo : public ActionInterval {
public:
    /// A new autoreleased rotation to `degrees` over `durationSeconds`.
    static RotateTo* create(float durationSeconds, float degrees);

    /// Second construction phase of `create`.
    bool initWithDuration(float durationSeconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    float m_destination = 0.0f;
    float m_start = 0.0f;
    float m_delta = 0.0f;
};

}  // namespace engine

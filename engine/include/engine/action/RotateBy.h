#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

/// Turns the target by an angle in degrees (clockwise positive).
class RotateBy : public ActionInterval {
public:
    /// A new autoreleased rotation by `degrees` over `durationSeconds`.
    static RotateBy* create(float durationSeconds, float degrees);

    /// Second construction phase of `create`.
    bool initWithDuration(float durationSeconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    float m_start = 0.0f;
    float m_delta = 0.0f;
};

}  // namespace engine

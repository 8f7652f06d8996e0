#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

/// Starts fast and slows down: progress^(1 / rate).
class EaseOut : public ActionEase {
public:
    /// A new autoreleased ease-out of `action` (retained) with `rate` (> 0).
    static EaseOut* create(ActionInterval* action, float rate);

    /// Second construction phase of `create`.
    bool initWithAction(ActionInterval* action, float rate);

protected:
    float ease(float progress) const override;

private:
    float m_rate = 1.0f;
};

}  // namespace engine

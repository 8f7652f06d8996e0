#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

/// Starts slowly and speeds up: progress^rate.
class EaseIn : public ActionEase {
public:
    /// A new autoreleased ease-in of `action` (retained) with `rate` (> 0).
    static EaseIn* create(ActionInterval* action, float rate);

    /// Second construction phase of `create`.
    bool initWithAction(ActionInterval* action, float rate);

protected:
    float ease(float progress) const override;

private:
    float m_rate = 1.0f;
};

}  // namespace engine

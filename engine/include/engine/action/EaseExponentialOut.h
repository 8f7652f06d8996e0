#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

/// Starts very fast and settles: 1 - 2^(-10 progress), reaching exactly 1 at the end.
class EaseExponentialOut : public ActionEase {
public:
    /// A new autoreleased exponential ease-out of `action` (retained).
    static EaseExponentialOut* create(ActionInterval* action);

protected:
    float ease(float progress) const override;
};

}  // namespace engine

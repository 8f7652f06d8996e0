#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

/// Does nothing for a while; used to wait inside sequences.
class DelayTime : public ActionInterval {
public:
    /// A new autoreleased wait of `durationSeconds`.
    static DelayTime* create(float durationSeconds);
};

}  // namespace engine

#pragma once

#include "engine/action/FadeTo.h"

namespace engine {

/// Fades the target to full transparency (0) from whatever opacity it has.
class FadeOut : public FadeTo {
public:
    /// A new autoreleased fade-out over `durationSeconds`.
    static FadeOut* create(float durationSeconds);
};

}  // namespace engine

#pragma once

#include "engine/action/FadeTo.h"

namespace engine {

/// Fades the target to full opacity (255) from whatever opacity it has.
class FadeIn : public FadeTo {
public:
    /// A new autoreleased fade-in over `durationSeconds`.
    static FadeIn* create(float durationSeconds);
};

}  // namespace engine

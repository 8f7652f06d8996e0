#pragma once

#include "engine/action/ActionInstant.h"

namespace engine {

/// Makes the target visible at once.
class Show : public ActionInstant {
public:
    /// A new autoreleased show.
    static Show* create();

    void update(float progress) override;
};

}  // namespace engine

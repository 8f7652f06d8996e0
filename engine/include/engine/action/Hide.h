#pragma once

#include "engine/action/ActionInstant.h"

namespace engine {

/// Makes the target invisible at once.
class Hide : public ActionInstant {
public:
    /// A new autoreleased hide.
    static Hide* create();

    void update(float progress) override;
};

}  // namespace engine

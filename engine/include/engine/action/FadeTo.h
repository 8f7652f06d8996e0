#pragma once

#include <cstdint>

#include "engine/action/ActionInterval.h"

namespace engine {

/// Changes the target's opacity linearly to a value from 0 to 255.
class FadeTo : public ActionInterval {
public:
    /// A new autoreleased fade to `opacity` over `durationSeconds`.
    static FadeTo* create(float durationSeconds, std::uint8_t opacity);

    /// Second construction phase of `create`.
    bool initWithDuration(float durationSeconds, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    std::uint8_t m_start = 255;
    std::uint8_t m_end = 255;
};

}  // namespace engine

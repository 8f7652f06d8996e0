#pragma once

#include "engine/action/Action.h"

namespace engine {

/// An action with a known duration, the building block of sequences, spawns and repeats.
class FiniteTimeAction : public Action {
public:
    /// Accumulated frame times this close to a duration count as reaching it, so a sum of frame times that
    /// rounds just below the duration still ends the action on the frame where it should end.
    static constexpr double kTimeToleranceSeconds = 1e-5;

    /// Duration in seconds (0 for instant actions).
    float getDuration() const { return m_durationSeconds; }

protected:
    FiniteTimeAction() = default;

    float m_durationSeconds = 0.0f;
};

}  // namespace engine

#pragma once

#include "engine/action/FiniteTimeAction.h"

namespace engine {

/// A finite action that spreads `update(progress)` over its duration. Its clock starts when it starts: the
/// first step advances it by that frame's time, and it is done in the step where the accumulated time
/// reaches the duration (then it applies progress 1 exactly). A zero duration finishes in its first step.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

    /// Seconds of frame time since the action started.
    double getElapsed() const { return m_elapsedSeconds; }

protected:
    /// Sets the duration in seconds (negative counts as 0).
    bool initWithDuration(float durationSeconds);

private:
    double m_elapsedSeconds = 0.0;
    bool m_isDone = false;
};

}  // namespace engine

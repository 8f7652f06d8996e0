#pragma once

#include "engine/action/FiniteTimeAction.h"

namespace engine {

/// A zero-duration action: its whole effect happens in its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

private:
    bool m_isDone = false;
};

}  // namespace engine

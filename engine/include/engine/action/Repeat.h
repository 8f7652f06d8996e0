#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/Ref.h"

namespace engine {

/// Runs a finite action a number of times in a row; its duration is that many times the action's.
class Repeat : public ActionInterval {
public:
    /// A new autoreleased repeat of `action` (retained), `times` times.
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    /// Second construction phase of `create`.
    bool initWithAction(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

private:
    RefPtr<FiniteTimeAction> m_action;
    unsigned m_times = 1;
    unsigned m_completed = 0;
    bool m_isInnerStarted = false;
};

}  // namespace engine

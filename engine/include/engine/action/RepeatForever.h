#pragma once

#include "engine/action/Action.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Ref.h"

namespace engine {

/// Runs an interval action again and again until stopped; time left over at the end of one round goes
/// into the next, so the rounds do not drift. A zero-duration action runs once per frame.
class RepeatForever : public Action {
public:
    /// A new autoreleased endless repeat of `action` (retained).
    static RepeatForever* create(ActionInterval* action);

    /// Second construction phase of `create`.
    bool initWithAction(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    /// Never done.
    bool isDone() const override;

private:
    RefPtr<ActionInterval> m_action;
};

}  // namespace engine

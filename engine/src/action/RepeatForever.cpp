/*
 * Restarts one inner action each time it finishes, so this action itself runs until it is stopped.
 * Starting and stopping are passed on to the inner action, and each step drives it and carries
 * spare time into its next run.
 */
#include "engine/action/RepeatForever.h"

#include <cassert>

#include "engine/base/CreateAutoreleased.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased(new RepeatForever(), &RepeatForever::initWithAction, action);
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    assert(action && "RepeatForever needs an action");
    m_action = RefPtr<ActionInterval>(action);
    return action != nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (m_action) {
        m_action->startWithTarget(target);
    }
}

void RepeatForever::stop() {
    if (m_action && m_action->getTarget()) {
        m_action->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!m_action || !m_target) {
        return;
    }
    m_action->step(dt);
    const double duration = m_action->getDuration();
    // A 1.0 s action found at 1.2 s is restarted and stepped by the 0.2 s left over, so the loop
    // does not drift. A zero duration returns after one restart, as it could otherwise loop
    // without end.
    while (m_target && m_action->isDone()) {
        const double leftOver = m_action->getElapsed() - duration;
        m_action->stop();
        m_action->startWithTarget(m_target);
        if (duration <= 0.0 || leftOver <= FiniteTimeAction::kTimeToleranceSeconds) {
            return;
        }
        m_action->step(static_cast<float>(leftOver));
    }
}

bool RepeatForever::isDone() const {
    return false;
}

}  // namespace engine

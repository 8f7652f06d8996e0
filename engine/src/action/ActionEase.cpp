/*
 * Runs an inner interval action along a bent time curve. Start and stop are passed on to the inner
 * action, and progress goes through `ease` on its way there.
 */
#include "engine/action/ActionEase.h"

#include <cassert>

namespace engine {

bool ActionEase::initWithAction(ActionInterval* action) {
    assert(action && "an ease needs an action");
    m_inner = RefPtr<ActionInterval>(action);
    return ActionInterval::initWithDuration(action ? action->getDuration() : 0.0f);
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (m_inner) {
        m_inner->startWithTarget(target);
    }
}

void ActionEase::stop() {
    // An inner action without a target has not started or has already stopped, so it is left
    // alone.
    if (m_inner && m_inner->getTarget()) {
        m_inner->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(float progress) {
    if (m_inner) {
        // The end is passed on as exactly 1, because a curve may fall just short of it.
        m_inner->update(progress >= 1.0f ? 1.0f : ease(progress));
    }
}

}  // namespace engine

/*
 * Does its work in a single `update(1)` on the first step after a start; further steps do nothing
 * until it is started again.
 */
#include "engine/action/ActionInstant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_isDone = false;
}

void ActionInstant::step(float) {
    if (m_isDone) {
        return;
    }
    m_isDone = true;
    update(1.0f);
}

bool ActionInstant::isDone() const {
    return m_isDone;
}

}  // namespace engine

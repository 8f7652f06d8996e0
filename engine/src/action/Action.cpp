/*
 * Holds the base behaviour of an action: it keeps its target while running, has no effect and
 * counts as done at once.
 */
#include "engine/action/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
}

void Action::stop() {
    m_target = nullptr;
}

void Action::update(float) {}

bool Action::isDone() const {
    return true;
}

}  // namespace engine

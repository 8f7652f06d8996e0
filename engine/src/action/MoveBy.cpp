/*
 * Shifts the target by a fixed offset over time, measured from where it stands when the action
 * starts.
 */
#include "engine/action/MoveBy.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float durationSeconds, Vec2 delta) {
    return createAutoreleased(new MoveBy(), &MoveBy::initWithDuration, durationSeconds, delta);
}

bool MoveBy::initWithDuration(float durationSeconds, Vec2 delta) {
    m_delta = delta;
    return ActionInterval::initWithDuration(durationSeconds);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startPosition = target->getPosition();
}

void MoveBy::update(float progress) {
    if (m_target) {
        // Computed from the start position, so rounding does not add up over frames, but position
        // changes made by others meanwhile are overwritten.
        m_target->setPosition(m_startPosition + m_delta * progress);
    }
}

}  // namespace engine

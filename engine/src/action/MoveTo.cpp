/*
 * Moves the target in a straight line to a fixed point, from wherever it stands when the action
 * starts.
 */
#include "engine/action/MoveTo.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float durationSeconds, Vec2 position) {
    return createAutoreleased(new MoveTo(), &MoveTo::initWithDuration, durationSeconds, position);
}

bool MoveTo::initWithDuration(float durationSeconds, Vec2 position) {
    m_endPosition = position;
    return ActionInterval::initWithDuration(durationSeconds);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startPosition = target->getPosition();
}

void MoveTo::update(float progress) {
    if (m_target) {
        // The end uses the given point itself, because start plus difference may miss it by a
        // float rounding error. Position changes made by others meanwhile are overwritten.
        m_target->setPosition(progress >= 1.0f
                                  ? m_endPosition
                                  : m_startPosition + (m_endPosition - m_startPosition) * progress);
    }
}

}  // namespace engine

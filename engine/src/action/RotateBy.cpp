/*
 * Turns a node by a fixed number of degrees from whatever rotation it has when the action starts.
 */
#include "engine/action/RotateBy.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(float durationSeconds, float degrees) {
    return createAutoreleased(new RotateBy(), &RotateBy::initWithDuration, durationSeconds, degrees);
}

bool RotateBy::initWithDuration(float durationSeconds, float degrees) {
    m_delta = degrees;
    return ActionInterval::initWithDuration(durationSeconds);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so a repeated run turns on from where the last one ended.
    m_start = target->getRotation();
}

void RotateBy::update(float progress) {
    if (m_target) {
        m_target->setRotation(m_start + m_delta * progress);
    }
}

}  // namespace engine

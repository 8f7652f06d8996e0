/*
 * Turns a node to an absolute rotation by the shorter way round, worked out when the action
 * starts.
 */
#include "engine/action/RotateTo.h"

#include <cmath>

#include "engine/base/CreateAutoreleased.h"
#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float durationSeconds, float degrees) {
    return createAutoreleased(new RotateTo(), &RotateTo::initWithDuration, durationSeconds, degrees);
}

bool RotateTo::initWithDuration(float durationSeconds, float degrees) {
    m_destination = degrees;
    return ActionInterval::initWithDuration(durationSeconds);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
    // From 350 to 10 degrees fmod gives -340, which becomes +20. The node therefore ends at 370,
    // not 10: the same direction, a different number.
    float delta = std::fmod(m_destination - m_start, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    } else if (delta < -180.0f) {
        delta += 360.0f;
    }
    m_delta = delta;
}

void RotateTo::update(float progress) {
    if (m_target) {
        m_target->setRotation(m_start + m_delta * progress);
    }
}

}  // namespace engine

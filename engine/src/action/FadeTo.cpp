/*
 * Moves the target's opacity in a straight line from its value at the start to a given end value.
 */
#include "engine/action/FadeTo.h"

#include <cmath>

#include "engine/base/CreateAutoreleased.h"
#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float durationSeconds, std::uint8_t opacity) {
    return createAutoreleased(new FadeTo(), &FadeTo::initWithDuration, durationSeconds, opacity);
}

bool FadeTo::initWithDuration(float durationSeconds, std::uint8_t opacity) {
    m_end = opacity;
    return ActionInterval::initWithDuration(durationSeconds);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start, not at creation, so changes made before the action runs count.
    m_start = target->getOpacity();
}

void FadeTo::update(float progress) {
    if (!m_target) {
        return;
    }
    const float value = m_start + (static_cast<float>(m_end) - m_start) * progress;
    // Rounded rather than cut off: from 255 to 0, progress 0.5 gives 127.5, set as 128.
    m_target->setOpacity(static_cast<std::uint8_t>(std::lround(value)));
}

}  // namespace engine

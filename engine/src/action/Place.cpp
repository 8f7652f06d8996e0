/*
 * Puts the target at a given position in one step, with no movement in between; without a target
 * it does nothing.
 */
#include "engine/action/Place.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/scene/Node.h"

namespace engine {

Place* Place::create(Vec2 position) {
    return createAutoreleased(new Place(), &Place::initWithPosition, position);
}

bool Place::initWithPosition(Vec2 position) {
    m_position = position;
    return true;
}

void Place::update(float) {
    if (m_target) {
        m_target->setPosition(m_position);
    }
}

}  // namespace engine

/*
 * Eases an action by raising progress to the power `rate`: above 1 it starts slowly and speeds up,
 * at 1 it is unchanged.
 */
#include "engine/action/EaseIn.h"

#include <cassert>
#include <cmath>

#include "engine/base/CreateAutoreleased.h"

namespace engine {

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createAutoreleased(new EaseIn(), &EaseIn::initWithAction, action, rate);
}

bool EaseIn::initWithAction(ActionInterval* action, float rate) {
    assert(rate > 0.0f && "ease rate must be positive");
    m_rate = rate;
    return ActionEase::initWithAction(action);
}

float EaseIn::ease(float progress) const {
    // With rate 2, progress 0.5 gives 0.25.
    return std::pow(progress, m_rate);
}

}  // namespace engine

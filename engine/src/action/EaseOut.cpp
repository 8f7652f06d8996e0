/*
 * Eases an action with the inverse power of `EaseIn`: a rate above 1 starts fast and slows down
 * towards the end.
 */
#include "engine/action/EaseOut.h"

#include <cassert>
#include <cmath>

#include "engine/base/CreateAutoreleased.h"

namespace engine {

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createAutoreleased(new EaseOut(), &EaseOut::initWithAction, action, rate);
}

bool EaseOut::initWithAction(ActionInterval* action, float rate) {
    assert(rate > 0.0f && "ease rate must be positive");
    m_rate = rate;
    return ActionEase::initWithAction(action);
}

float EaseOut::ease(float progress) const {
    // With rate 2, progress 0.25 gives 0.5. The rate is a divisor, so it must not be zero.
    return std::pow(progress, 1.0f / m_rate);
}

}  // namespace engine

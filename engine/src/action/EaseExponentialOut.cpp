/*
 * Eases an action so that it starts fast and settles ever more slowly.
 */
#include "engine/action/EaseExponentialOut.h"

#include <cmath>

#include "engine/base/CreateAutoreleased.h"

namespace engine {

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    return createAutoreleased(new EaseExponentialOut(), &EaseExponentialOut::initWithAction, action);
}

// Progress 0.1 already gives 0.5, while 1 gives about 0.999; `ActionEase::update` therefore
// handles the end itself.
float EaseExponentialOut::ease(float progress) const {
    return 1.0f - std::pow(2.0f, -10.0f * progress);
}

}  // namespace engine

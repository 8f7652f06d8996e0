#include "engine/action/EaseExponentialOut.h"

#include <cmath>

namespace engine {

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    auto* ease = new EaseExponentialOut();
    ease->initWithAction(action);
    ease->autorelease();
    return ease;
}

float EaseExponentialOut::ease(float progress) const {
    return 1.0f - std::pow(2.0f, -10.0f * progress);
}

}  // namespace engine

#include "engine/action/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float durationSeconds) {
    auto* action = new DelayTime();
    action->initWithDuration(durationSeconds);
    action->autorelease();
    return action;
}

}  // namespace engine

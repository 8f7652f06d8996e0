#include "engine/action/FadeOut.h"

namespace engine {

FadeOut* FadeOut::create(float durationSeconds) {
    auto* action = new FadeOut();
    action->initWithDuration(durationSeconds, 0);
    action->autorelease();
    return action;
}

}  // namespace engine

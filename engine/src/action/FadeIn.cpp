#include "engine/action/FadeIn.h"

namespace engine {

FadeIn* FadeIn::create(float durationSeconds) {
    auto* action = new FadeIn();
    action->initWithDuration(durationSeconds, 255);
    action->autorelease();
    return action;
}

}  // namespace engine

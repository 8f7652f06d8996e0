/*
 * Sets up a fade of the given duration that ends at 255, full opacity.
 */
#include "engine/action/FadeIn.h"

#include "engine/base/CreateAutoreleased.h"

namespace engine {

FadeIn* FadeIn::create(float durationSeconds) {
    return createAutoreleased(new FadeIn(), &FadeIn::initWithDuration, durationSeconds, 255);
}

}  // namespace engine

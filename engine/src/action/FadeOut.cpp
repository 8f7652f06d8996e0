/*
 * Sets up a fade of the given duration that ends at 0, fully transparent.
 */
#include "engine/action/FadeOut.h"

#include "engine/base/CreateAutoreleased.h"

namespace engine {

FadeOut* FadeOut::create(float durationSeconds) {
    return createAutoreleased(new FadeOut(), &FadeOut::initWithDuration, durationSeconds, 0);
}

}  // namespace engine

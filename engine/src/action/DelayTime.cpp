/*
 * Makes an interval action from a duration alone; it lets time pass and changes nothing on the
 * target here.
 */
#include "engine/action/DelayTime.h"

#include "engine/base/CreateAutoreleased.h"

namespace engine {

DelayTime* DelayTime::create(float durationSeconds) {
    return createAutoreleased(new DelayTime(), &DelayTime::initWithDuration, durationSeconds);
}

}  // namespace engine

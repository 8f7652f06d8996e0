/*
 * Supplies the listener that gets a group of touches per call; any one of its four callbacks makes
 * it usable.
 */
#include "engine/input/EventListenerTouchAllAtOnce.h"

#include "engine/base/CreateAutoreleased.h"

namespace engine {

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return createAutoreleased(new EventListenerTouchAllAtOnce());
}

bool EventListenerTouchAllAtOnce::checkAvailable() const {
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

}  // namespace engine

/*
 * Supplies the listener that is called per touch and keeps the ids it has claimed.
 */
#include "engine/input/EventListenerTouchOneByOne.h"

#include "engine/base/CreateAutoreleased.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased(new EventListenerTouchOneByOne());
}

bool EventListenerTouchOneByOne::checkAvailable() const {
    // dispatchTouches calls onTouchBegan without testing it, so the other callbacks alone are not
    // enough.
    return static_cast<bool>(onTouchBegan);
}

void EventListenerTouchOneByOne::setClaimed(int touchId, bool claimed) {
    if (claimed) {
        m_claimed.insert(touchId);
    } else {
        m_claimed.erase(touchId);
    }
}

}  // namespace engine

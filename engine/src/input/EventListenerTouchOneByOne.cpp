#include "engine/input/EventListenerTouchOneByOne.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

bool EventListenerTouchOneByOne::checkAvailable() const {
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

#pragma once

#include <functional>
#include <set>

#include "engine/input/EventListener.h"

namespace engine {

class Event;
class Touch;

/// Gets touches one at a time. `onTouchBegan` decides whether the listener claims a touch (it must be
/// set); a claimed touch's moves, end and cancel go to it. With swallowing on, a claimed touch reaches no
/// listener below this one.
class EventListenerTouchOneByOne : public EventListener {
public:
    /// A new autoreleased listener without callbacks.
    static EventListenerTouchOneByOne* create();

    /// Return true to claim the touch.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    /// Called when a claimed touch moves.
    std::function<void(Touch*, Event*)> onTouchMoved;
    /// Called when a claimed touch lifts.
    std::function<void(Touch*, Event*)> onTouchEnded;
    /// Called when a claimed touch is cancelled.
    std::function<void(Touch*, Event*)> onTouchCancelled;

    /// Whether claimed touches stop here (off by default).
    void setSwallowTouches(bool swallow) { m_isSwallowing = swallow; }
    /// Whether claimed touches stop here.
    bool isSwallowTouches() const { return m_isSwallowing; }

    bool checkAvailable() const override;

    /// True while the touch with `id` is claimed by this listener.
    bool isClaimed(int touchId) const { return m_claimed.count(touchId) != 0; }
    /// Bookkeeping of the dispatcher.
    void setClaimed(int touchId, bool claimed);
    /// Forgets every claim (when the listener is removed).
    void clearClaims() { m_claimed.clear(); }

private:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

    bool m_isSwallowing = false;
    std::set<int> m_claimed;
};

}  // namespace engine

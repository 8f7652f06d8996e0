#pragma once

#include <functional>
#include <vector>

#include "engine/input/EventListener.h"

namespace engine {

class Event;
class Touch;

/// Gets the touches of each batch (those that began, moved, ended or were cancelled together) at once,
/// minus those swallowed by one-by-one listeners.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    /// A new autoreleased listener without callbacks.
    static EventListenerTouchAllAtOnce* create();

    /// Called with the touches that went down together.
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    /// Called with the touches that moved together.
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    /// Called with the touches that lifted together.
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    /// Called with the touches that were cancelled together.
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

    bool checkAvailable() const override;

private:
    EventListenerTouchAllAtOnce() : EventListener(Type::TouchAllAtOnce) {}
};

}  // namespace engine

#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class Event;
class EventListener;
class Touch;

/// A full-window node that groups a screen's content and can react to touches. Its content size is the
/// window size at initialisation; its anchor point stays (0, 0), so its position is its bottom-left corner.
///
/// The touch hooks do nothing by themselves: a layer that wants touches creates a listener whose callbacks
/// call them (so a subclass's overrides are used), registers it with `getEventDispatcher()` and keeps it in
/// its touch-listener slot.
class Layer : public Node {
public:
    /// A new autoreleased layer.
    static Layer* create();

    bool init() override;

    /// Touch hook for one-by-one listeners: return true to claim the touch. Returns false.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    /// Touch hook: a claimed touch moved.
    virtual void onTouchMoved(Touch* touch, Event* event);
    /// Touch hook: a claimed touch lifted.
    virtual void onTouchEnded(Touch* touch, Event* event);
    /// Touch hook: a claimed touch was cancelled by the system.
    virtual void onTouchCancelled(Touch* touch, Event* event);
    /// Touch hooks for all-at-once listeners.
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    /// Touch hook: touches of the batch moved.
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    /// Touch hook: touches of the batch lifted.
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    /// Touch hook: touches of the batch were cancelled.
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    /// The listener kept in the touch-listener slot (retained), or null.
    EventListener* getTouchListener() const { return m_touchListener.get(); }
    /// Keeps `listener` in the touch-listener slot (retains it; null empties the slot). Registration with
    /// the dispatcher stays the caller's business.
    void setTouchListener(EventListener* listener);

protected:
    Layer();
    ~Layer() override;

private:
    RefPtr<EventListener> m_touchListener;
};

}  // namespace engine

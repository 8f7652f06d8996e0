#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Event.h"

namespace engine {

class EventListener;
class Node;
class Scene;
class Touch;

/// One finger's report from a host: identifier and location in window points.
struct TouchPoint {
    /// Identifier of the finger, stable from down to up.
    int id = 0;
    /// Location in window points.
    Vec2 location;
};

/// Delivers touches to listeners in scene-graph priority: the listener of the node drawn last (on top)
/// first. One-by-one listeners are served before all-at-once listeners. Listeners are retained while
/// registered; their nodes are not.
///
/// A listener is silent while its node is not running (not in the running scene) or paused, and is
/// removed when its node is cleaned up. Listeners may be added and removed from inside callbacks: an
/// added one gets the next batch, a removed one is not called again.
class EventDispatcher {
public:
    /// A dispatcher without listeners, enabled.
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// Registers `listener` (retained) for `node` (not owned). A listener registers once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// Unregisters and releases `listener` (nothing if it is not registered).
    void removeEventListener(EventListener* listener);
    /// Unregisters every listener of `node`.
    void removeEventListenersForTarget(const Node* node);
    /// Unregisters every listener.
    void removeAllEventListeners();
    /// Number of listeners registered for `node`.
    std::size_t getListenerCount(const Node* node) const;
    /// Number of registered listeners.
    std::size_t getListenerCount() const;

    /// Turns all dispatching off or on (off during scene transitions). Touches reported while off are
    /// dropped.
    void setEnabled(bool enabled) { m_isEnabled = enabled; }
    bool isEnabled() const { return m_isEnabled; }
    /// The scene whose listeners hear touches (not owned); the director sets it whenever its running
    /// scene changes.
    void setRunningScene(const Scene* scene) { m_runningScene = scene; }

    /// Dispatches one batch of touches in window points. Began creates the touches, Moved updates them,
    /// Ended and Cancelled end them; reports for unknown identifiers are ignored.
    void dispatchTouches(Event::Phase phase, const std::vector<TouchPoint>& points);
    /// Number of touches down right now.
    std::size_t getActiveTouchCount() const { return m_touches.size(); }

private:
    using ListenerList = std::vector<RefPtr<EventListener>>;
    /// The registered listeners in priority order; a dispatch holds on to it while callbacks change
    /// the listeners, since a change makes a new list rather than altering this one.
    std::shared_ptr<const ListenerList> listenersInPriorityOrder() const;
    bool isListening(const EventListener& listener) const;

    void forgetOrder();

    std::vector<RefPtr<EventListener>> m_listeners;
    // m_listeners in priority order, valid while neither the listeners, the running scene nor the tree
    // (Node::getTreeRevision) have changed.
    mutable std::shared_ptr<const ListenerList> m_ordered;
    mutable const Scene* m_orderedScene = nullptr;
    mutable std::uint64_t m_orderedRevision = 0;
    mutable bool m_isOrderValid = false;
    bool m_isEnabled = true;
    std::map<int, RefPtr<Touch>> m_touches;
    const Scene* m_runningScene = nullptr;
};

}  // namespace engine

/*
 * Delivers touches to listeners attached to scene nodes, topmost node first. Listeners are held in
 * registration order, and a sorted snapshot is cached until the listeners, the running scene or
 * the node tree changes. A dispatch first updates the tracked touches, then offers them one by one
 * to the one-by-one listeners, and last gives those nobody swallowed to the all-at-once listeners
 * as a group. A one-by-one listener hears of later phases only for touches it claimed when they
 * began. Callbacks may add or remove listeners, so a dispatch works on its snapshot and checks
 * each listener again before calling it.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <cassert>

#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Where `node` is drawn, as a path from `scene` down: at each level the place of the next node among
// its parent's drawing steps (children of negative z-order, the parent itself, the other children),
// and last the node's own step among its children. Paths compare in drawing order, so a greater path
// is drawn later, on top. False when the node is not in `scene`. Only the listeners' nodes and their
// ancestors are looked at, not the whole tree.
bool drawOrderPath(const Node* node, const Scene* scene, std::vector<std::size_t>& path) {
    path.clear();
    const std::vector<Node*> own = node->getChildren();
    // The node draws itself after its children of negative z-order, so their count is its own
    // step: with children at -1, 0 and 2 the children take steps 0, 2 and 3, and the node takes
    // step 1.
    path.push_back(static_cast<std::size_t>(std::count_if(
        own.begin(), own.end(), [](const Node* child) { return child->getLocalZOrder() < 0; })));
    for (const Node* at = node; at != scene; at = at->getParent()) {
        const Node* parent = at->getParent();
        if (!parent) {
            return false;
        }
        const std::vector<Node*> siblings = parent->getChildren();
        // Relies on getChildren listing the children in drawing order, those of negative z-order
        // first.
        const auto index =
            static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), at) - siblings.begin());
        // The parent's own step lies between the two groups and moves the children after it up by
        // one.
        path.push_back(at->getLocalZOrder() < 0 ? index : index + 1);
    }
    // Collected from the node upwards, but the comparison must start at the scene.
    std::reverse(path.begin(), path.end());
    return true;
}

void callOneByOne(EventListenerTouchOneByOne& listener, Event::Phase phase, Touch* touch, Event* event) {
    switch (phase) {
        case Event::Phase::Began:
            // dispatchTouches calls onTouchBegan itself, because it needs the returned claim.
            break;
        case Event::Phase::Moved:
            if (listener.onTouchMoved) {
                listener.onTouchMoved(touch, event);
            }
            break;
        case Event::Phase::Ended:
            if (listener.onTouchEnded) {
                listener.onTouchEnded(touch, event);
            }
            break;
        case Event::Phase::Cancelled:
            if (listener.onTouchCancelled) {
                listener.onTouchCancelled(touch, event);
            }
            break;
    }
}

void callAllAtOnce(EventListenerTouchAllAtOnce& listener, Event::Phase phase,
                   const std::vector<Touch*>& touches, Event* event) {
    const auto& callback = phase == Event::Phase::Began   ? listener.onTouchesBegan
                           : phase == Event::Phase::Moved ? listener.onTouchesMoved
                           : phase == Event::Phase::Ended ? listener.onTouchesEnded
                                                          : listener.onTouchesCancelled;
    if (callback) {
        callback(touches, event);
    }
}
}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // Listeners can outlive the dispatcher through other references; this marks them unregistered
    // so that they can be added elsewhere.
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    assert(listener && node && "a listener and its node are needed");
    assert(listener && !listener->isRegistered() && "listener already registered");
    assert(listener && listener->checkAvailable() && "listener has no usable callback");
    // Asserts vanish in release builds, so null arguments and a second registration are also
    // turned away here.
    if (!listener || !node || listener->isRegistered()) {
        return;
    }
    listener->setRegistration(node, true);
    m_listeners.emplace_back(listener);
    forgetOrder();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                           [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
    if (it == m_listeners.end()) {
        return;
    }
    // The list may hold the last reference, and the listener is still used after the erase.
    RefPtr<EventListener> keep = *it;
    m_listeners.erase(it);
    forgetOrder();
    keep->setRegistration(nullptr, false);
    if (keep->getType() == EventListener::Type::TouchOneByOne) {
        // Otherwise a listener added again while the finger is still down would get the rest of a
        // touch it claimed earlier.
        static_cast<EventListenerTouchOneByOne&>(*keep).clearClaims();
    }
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    // Collected first, since removeEventListener erases from m_listeners and would upset a loop
    // over it.
    std::vector<RefPtr<EventListener>> removed;
    for (const auto& listener : m_listeners) {
        if (listener->getAssociatedNode() == node) {
            removed.push_back(listener);
        }
    }
    for (const auto& listener : removed) {
        removeEventListener(listener.get());
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> removed;
    removed.swap(m_listeners);
    forgetOrder();
    for (const auto& listener : removed) {
        listener->setRegistration(nullptr, false);
    }
}

std::size_t EventDispatcher::getListenerCount(const Node* node) const {
    return static_cast<std::size_t>(
        std::count_if(m_listeners.begin(), m_listeners.end(),
                      [node](const RefPtr<EventListener>& l) { return l->getAssociatedNode() == node; }));
}

std::size_t EventDispatcher::getListenerCount() const {
    return m_listeners.size();
}

bool EventDispatcher::isListening(const EventListener& listener) const {
    const Node* node = listener.getAssociatedNode();
    // A listener removed earlier in the same dispatch is still in the snapshot; the registration
    // test skips it.
    return listener.isRegistered() && listener.isEnabled() && node && node->isRunning() && !node->isPaused();
}

void EventDispatcher::forgetOrder() {
    // Must accompany every change to m_listeners. A dispatch in progress keeps its snapshot alive
    // through its own shared pointer.
    m_ordered.reset();
    m_isOrderValid = false;
}

std::shared_ptr<const EventDispatcher::ListenerList> EventDispatcher::listenersInPriorityOrder() const {
    const Scene* scene = m_runningScene;
    // The order depends on the scene and the tree as well as on the listeners, so all three must
    // be unchanged.
    if (m_isOrderValid && m_orderedScene == scene && m_orderedRevision == Node::getTreeRevision()) {
        return m_ordered;
    }
    std::vector<std::pair<std::vector<std::size_t>, RefPtr<EventListener>>> ranked;
    if (scene) {
        std::vector<std::size_t> path;
        for (const auto& listener : m_listeners) {
            const Node* node = listener->getAssociatedNode();
            // Listeners whose node is outside the running scene are left out but stay registered.
            if (node && drawOrderPath(node, scene, path)) {
                ranked.emplace_back(path, listener);
            }
        }
    }
    // Stable: listeners of one node keep their registration order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    auto ordered = std::make_shared<ListenerList>();
    ordered->reserve(ranked.size());
    for (auto& entry : ranked) {
        ordered->push_back(std::move(entry.second));
    }
    m_ordered = std::move(ordered);
    m_orderedScene = scene;
    m_orderedRevision = Node::getTreeRevision();
    m_isOrderValid = true;
    return m_ordered;
}

void EventDispatcher::dispatchTouches(Event::Phase phase, const std::vector<TouchPoint>& points) {
    const bool isEnding = phase == Event::Phase::Ended || phase == Event::Phase::Cancelled;
    std::vector<RefPtr<Touch>> batch;
    for (const TouchPoint& point : points) {
        if (phase == Event::Phase::Began) {
            // A touch that begins while dispatch is disabled is not tracked, so its later phases
            // find no entry and are dropped even if dispatch is enabled by then.
            if (!m_isEnabled) {
                continue;
            }
            auto touch = makeRef<Touch>(point.id, point.location);
            m_touches[point.id] = touch;
            batch.push_back(touch);
            continue;
        }
        auto it = m_touches.find(point.id);
        if (it == m_touches.end()) {
            continue;
        }
        it->second->moveTo(point.location);
        batch.push_back(it->second);
        if (isEnding) {
            // The batch still holds a reference, so the touch lives through the callbacks.
            m_touches.erase(it);
        }
    }
    if (batch.empty()) {
        return;
    }
    const std::shared_ptr<const ListenerList> ordered = listenersInPriorityOrder();
    const ListenerList& listeners = *ordered;
    if (m_isEnabled) {
        std::vector<Touch*> unswallowed;
        for (const RefPtr<Touch>& touch : batch) {
            bool isSwallowed = false;
            for (const RefPtr<EventListener>& listener : listeners) {
                if (listener->getType() != EventListener::Type::TouchOneByOne || !isListening(*listener)) {
                    continue;
                }
                auto& oneByOne = static_cast<EventListenerTouchOneByOne&>(*listener);
                // The callback may remove the node from the tree; it must outlive the call.
                RefPtr<Node> keepNode(listener->getAssociatedNode());
                Event event(phase, {touch.get()});
                event.setCurrentTarget(keepNode.get());
                bool isClaimer = false;
                if (phase == Event::Phase::Began) {
                    isClaimer = oneByOne.onTouchBegan(touch.get(), &event);
                    // onTouchBegan may have removed the listener; a claim stored now would come
                    // after its claims were cleared.
                    if (isClaimer && oneByOne.isRegistered()) {
                        oneByOne.setClaimed(touch->getId(), true);
                    }
                } else if (oneByOne.isClaimed(touch->getId())) {
                    // Set before the callback, which may remove the listener and thereby clear the
                    // claim.
                    isClaimer = true;
                    callOneByOne(oneByOne, phase, touch.get(), &event);
                }
                if (isClaimer && oneByOne.isSwallowTouches()) {
                    isSwallowed = true;
                }
                // Stopping the event ends only the one-by-one pass; a touch that is not swallowed
                // still reaches the all-at-once listeners.
                if (isSwallowed || event.isStopped()) {
                    break;
                }
            }
            if (!isSwallowed) {
                // If touch 1 is swallowed and touch 2 is not, the group holds touch 2 alone.
                unswallowed.push_back(touch.get());
            }
        }
        if (!unswallowed.empty()) {
            for (const RefPtr<EventListener>& listener : listeners) {
                if (listener->getType() != EventListener::Type::TouchAllAtOnce || !isListening(*listener)) {
                    continue;
                }
                RefPtr<Node> keepNode(listener->getAssociatedNode());
                Event event(phase, unswallowed);
                event.setCurrentTarget(keepNode.get());
                callAllAtOnce(static_cast<EventListenerTouchAllAtOnce&>(*listener), phase, unswallowed,
                              &event);
                if (event.isStopped()) {
                    break;
                }
            }
        }
    }
    // Runs even while dispatch is disabled, and over m_listeners, not the snapshot, so that
    // listeners outside the scene lose their claims too. A leftover claim would send a listener
    // the moves of a later touch with the same id, even one it had refused.
    if (isEnding) {
        // Claims end with the touch, also for listeners that were silent when it ended.
        for (const RefPtr<EventListener>& listener : m_listeners) {
            if (listener->getType() == EventListener::Type::TouchOneByOne) {
                for (const RefPtr<Touch>& touch : batch) {
                    static_cast<EventListenerTouchOneByOne&>(*listener).setClaimed(touch->getId(), false);
                }
            }
        }
    }
}

}  // namespace engine

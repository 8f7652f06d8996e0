#pragma once

#include <utility>
#include <vector>

namespace engine {

class Node;
class Touch;

/// A touch event as listeners see it while it is being dispatched.
class Event {
public:
    /// What happened to the touches.
    enum class Phase { Began, Moved, Ended, Cancelled };

    /// An event of `phase` for `touches`.
    Event(Phase phase, std::vector<Touch*> touches) : m_phase(phase), m_touches(std::move(touches)) {}

    /// What happened.
    Phase getPhase() const { return m_phase; }
    /// Every touch of the batch (not owned; valid during the dispatch).
    const std::vector<Touch*>& getTouches() const { return m_touches; }
    /// The node of the listener being called (not owned), or null.
    Node* getCurrentTarget() const { return m_currentTarget; }
    /// Keeps the event from every listener after the current one.
    void stopPropagation() { m_isStopped = true; }
    /// True after `stopPropagation`.
    bool isStopped() const { return m_isStopped; }

    /// Set by the dispatcher before each listener call.
    void setCurrentTarget(Node* node) { m_currentTarget = node; }

private:
    Phase m_phase;
    std::vector<Touch*> m_touches;
    Node* m_currentTarget = nullptr;
    bool m_isStopped = false;
};

}  // namespace engine

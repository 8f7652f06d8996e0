#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

/// Base of touch listeners. A listener is registered with the `EventDispatcher` for a node and is
/// called only while that node is running and not paused.
class EventListener : public Ref {
public:
    /// The kinds of listeners.
    enum class Type { TouchOneByOne, TouchAllAtOnce };

    /// The kind of listener.
    Type getType() const { return m_type; }
    /// A disabled listener is skipped.
    void setEnabled(bool enabled) { m_isEnabled = enabled; }
    /// True unless disabled.
    bool isEnabled() const { return m_isEnabled; }
    /// The node it listens for (not owned), or null while not registered.
    Node* getAssociatedNode() const { return m_node; }
    /// True between registration and removal.
    bool isRegistered() const { return m_isRegistered; }
    /// True when its callbacks are set well enough to be registered.
    virtual bool checkAvailable() const = 0;

    /// Called by the dispatcher when it registers or removes the listener.
    void setRegistration(Node* node, bool isRegistered) {
        m_node = node;
        m_isRegistered = isRegistered;
    }

protected:
    explicit EventListener(Type type) : m_type(type) {}

private:
    Type m_type;
    Node* m_node = nullptr;
    bool m_isEnabled = true;
    bool m_isRegistered = false;
};

}  // namespace engine

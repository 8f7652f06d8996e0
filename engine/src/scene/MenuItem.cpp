/*
 * A node that holds a callback with enabled and selected flags. Whoever handles input sets the
 * flags and calls activate(), which does nothing when the item is disabled or has no callback.
 */
#include "engine/scene/MenuItem.h"

#include "engine/base/CreateAutoreleased.h"

namespace engine {

MenuItem* MenuItem::create(MenuCallback callback) {
    return createAutoreleased(new MenuItem(), &MenuItem::initWithCallback, std::move(callback));
}

bool MenuItem::initWithCallback(MenuCallback callback) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_callback = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (m_isEnabled && m_callback) {
        // The callback may remove the item (a scene change); keep it alive until the call returns.
        RefPtr<MenuItem> keepAlive(this);
        // Running a copy keeps the function object alive even if m_callback is replaced during the
        // call.
        MenuCallback callback = m_callback;
        callback(this);
    }
}

void MenuItem::selected() {
    m_isSelected = true;
}

void MenuItem::unselected() {
    m_isSelected = false;
}

void MenuItem::setEnabled(bool enabled) {
    m_isEnabled = enabled;
}

void MenuItem::describe(ValueMap& description) const {
    Node::describe(description);
    description["enabled"] = m_isEnabled;
    description["selected"] = m_isSelected;
}

}  // namespace engine

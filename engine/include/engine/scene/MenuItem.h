#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

/// What a menu item calls when it is activated; the argument is the item itself.
using MenuCallback = std::function<void(Ref* sender)>;

/// A touchable entry of a `Menu`: it is selected while a finger is on it and activated (its callback
/// runs) when the finger lifts on it. A disabled item is never selected nor activated. The anchor point
/// defaults to the centre.
class MenuItem : public Node {
public:
    /// A new autoreleased item with `callback` and no picture.
    static MenuItem* create(MenuCallback callback = nullptr);

    /// Second construction phase with the callback.
    bool initWithCallback(MenuCallback callback);

    /// Runs the callback if the item is enabled.
    virtual void activate();
    /// Shows the item as pressed.
    virtual void selected();
    /// Shows the item as not pressed.
    virtual void unselected();
    bool isSelected() const { return m_isSelected; }
    /// A disabled item ignores touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_isEnabled; }
    /// Replaces the callback.
    void setCallback(MenuCallback callback) { m_callback = std::move(callback); }
    /// The rectangle touches are tested against, in the menu's (the parent's) coordinates.
    Rect rect() const { return getBoundingBox(); }

    /// Adds "enabled" and "selected".
    void describe(ValueMap& description) const override;

protected:
    MenuItem() = default;

private:
    MenuCallback m_callback;
    bool m_isSelected = false;
    bool m_isEnabled = true;
};

}  // namespace engine

#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

class EventListenerTouchOneByOne;

/// A layer of menu items that handles touches one at a time with scene-graph priority. It claims (and
/// swallows) a touch only when the menu is enabled, visible with all its ancestors, and the touch goes down
/// on an enabled, visible item; any other touch goes on to the nodes below. While the finger is on the
/// pressed item that item shows as selected; lifting on it activates it, lifting elsewhere does nothing.
///
/// As menus are laid out, the menu's own position is the origin of its items: it starts at the centre of
/// the window, and the align functions centre the items on it.
class Menu : public Layer {
public:
    /// A new autoreleased empty menu.
    static Menu* create();
    /// A new autoreleased menu of `items` (nulls skipped).
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    /// As above with the items listed as arguments; a trailing null is allowed and ignored.
    template <typename... Items>
    static Menu* create(MenuItem* first, Items... rest) {
        return createWithArray(std::vector<MenuItem*>{first, static_cast<MenuItem*>(rest)...});
    }

    bool init() override;
    /// Second construction phase: adds `items` and registers the touch listener.
    bool initWithArray(const std::vector<MenuItem*>& items);

    /// Adds an item as a child.
    void addItem(MenuItem* item, int localZOrder = 0, int tag = -1);
    /// A disabled menu claims no touch; a press in progress is let go without activation.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_isEnabled; }

    /// Puts the items in a row centred on the menu's origin: left to right in child order, `padding` points
    /// apart, each as wide as its scaled bounding box, all at y = 0.
    void alignItemsHorizontallyWithPadding(float padding);
    /// The same with 5 points of padding.
    void alignItemsHorizontally();
    /// Puts the items in a column centred on the menu's origin, top to bottom in child order, all at x = 0.
    void alignItemsVerticallyWithPadding(float padding);
    /// The same with 5 points of padding.
    void alignItemsVertically();

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    /// Adds "enabled".
    void describe(ValueMap& description) const override;

private:
    Menu() = default;
    MenuItem* itemForTouch(const Touch* touch) const;
    bool isShownOnScreen() const;
    std::vector<MenuItem*> items() const;

    bool m_isEnabled = true;
    RefPtr<MenuItem> m_pressedItem;
    int m_trackedTouchId = -1;
};

}  // namespace engine

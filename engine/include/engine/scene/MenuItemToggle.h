#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/MenuItem.h"

namespace engine {

/// A menu item that cycles through sub-items (e.g. sound on / sound off), showing the selected one.
/// Activation moves to the next sub-item first and then runs the callback, so the callback reads the new
/// `getSelectedIndex()`.
class MenuItemToggle : public MenuItem {
public:
    /// A new autoreleased toggle over `items` (retained; nulls skipped), showing the first.
    static MenuItemToggle* createWithCallback(MenuCallback callback, const std::vector<MenuItem*>& items);
    /// As above with the sub-items listed as arguments; a trailing null is allowed and ignored.
    template <typename... Items>
    static MenuItemToggle* createWithCallback(MenuCallback callback, MenuItem* first, Items... rest) {
        return createWithCallback(std::move(callback),
                                  std::vector<MenuItem*>{first, static_cast<MenuItem*>(rest)...});
    }

    /// Second construction phase with the callback and the sub-items.
    bool initWithCallback(MenuCallback callback, const std::vector<MenuItem*>& items);

    /// Appends a sub-item (retained).
    void addSubItem(MenuItem* item);
    /// The sub-items in order.
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return m_subItems; }
    /// Shows sub-item `index` (ignored when out of range); the content size follows it. No callback runs.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return m_selectedIndex; }
    /// The sub-item shown, or null without sub-items.
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    /// Adds "selectedIndex".
    void describe(ValueMap& description) const override;

private:
    MenuItemToggle() = default;

    std::vector<RefPtr<MenuItem>> m_subItems;
    unsigned m_selectedIndex = 0;
};

}  // namespace engine

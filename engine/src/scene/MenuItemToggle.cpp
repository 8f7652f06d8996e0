/*
 * A menu item that steps through a list of sub-items, showing one at a time. The list holds
 * references to all of them, while the selected one is also attached as a child and gives the
 * toggle its size. Activation moves to the next sub-item and then runs the toggle's own callback.
 */
#include "engine/scene/MenuItemToggle.h"

#include "engine/base/CreateAutoreleased.h"

namespace engine {
namespace {
// The shown sub-item is the toggle's only child, under this tag.
constexpr int kShownItemTag = 0x70661e;
}  // namespace

MenuItemToggle* MenuItemToggle::createWithCallback(MenuCallback callback,
                                                   const std::vector<MenuItem*>& items) {
    return createAutoreleased(new MenuItemToggle(), &MenuItemToggle::initWithCallback, std::move(callback),
                              items);
}

bool MenuItemToggle::initWithCallback(MenuCallback callback, const std::vector<MenuItem*>& items) {
    if (!MenuItem::initWithCallback(std::move(callback))) {
        return false;
    }
    for (MenuItem* item : items) {
        if (item) {
            m_subItems.emplace_back(item);
        }
    }
    // The largest unsigned value matches no real index, so setSelectedIndex(0) is not skipped as
    // unchanged. With an empty list it stays, and getSelectedItem() returns null.
    m_selectedIndex = static_cast<unsigned>(-1);
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) {
        return;
    }
    m_subItems.emplace_back(item);
    // An item added to an empty toggle is shown at once; later ones wait for their turn.
    if (m_subItems.size() == 1) {
        m_selectedIndex = static_cast<unsigned>(-1);
        setSelectedIndex(0);
    }
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= m_subItems.size() || index == m_selectedIndex) {
        return;
    }
    m_selectedIndex = index;
    if (Node* shown = getChildByTag(kShownItemTag)) {
        // No cleanup, because the sub-item stays in the list and may be shown again with its
        // actions and schedules intact.
        removeChild(shown, false);
    }
    MenuItem* item = m_subItems[index].get();
    addChild(item, 0, kShownItemTag);
    const Size size = item->getContentSize();
    setContentSize(size);
    // Centres the sub-item in the toggle, given the centred anchor that MenuItem sets.
    item->setPosition(size.width * 0.5f, size.height * 0.5f);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return m_selectedIndex < m_subItems.size() ? m_subItems[m_selectedIndex].get() : nullptr;
}

void MenuItemToggle::activate() {
    if (isEnabled() && !m_subItems.empty()) {
        // The index moves before the callback runs, so the callback sees the new choice. With
        // three items, index 2 wraps to (2 + 1) % 3 = 0.
        setSelectedIndex((m_selectedIndex + 1) % static_cast<unsigned>(m_subItems.size()));
    }
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) {
        item->selected();
    }
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) {
        item->unselected();
    }
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Covers the hidden sub-items as well, so one shown later already has the toggle's state.
    for (const RefPtr<MenuItem>& item : m_subItems) {
        item->setEnabled(enabled);
    }
}

void MenuItemToggle::describe(ValueMap& description) const {
    MenuItem::describe(description);
    description["selectedIndex"] = static_cast<int>(m_selectedIndex);
}

}  // namespace engine

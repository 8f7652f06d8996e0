/*
 * Lets one finger at a time press the items that are its children, and lays those items out in a
 * row or column. A listener forwards touches here: a touch that begins on an item is tracked by id
 * until it ends or is cancelled, and the pressed item follows the finger. Lifting over the pressed
 * item activates it. The tracked id and the pressed item are separate state, since a tracked
 * finger may be over no item.
 */
#include "engine/scene/Menu.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/NodeServices.h"

namespace engine {
namespace {
constexpr float kDefaultPadding = 5.0f;
}  // namespace

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createAutoreleased(new Menu(), &Menu::initWithArray, items);
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    const Size window = NodeServices::runner().getWinSize();
    setPosition(window.width * 0.5f, window.height * 0.5f);
    // Rising z-orders keep the array's order as drawing order, so where items overlap the later
    // one is on top and is hit first. Null entries use up no number.
    int z = 0;
    for (MenuItem* item : items) {
        if (item) {
            addItem(item, z++);
        }
    }

    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    setTouchListener(listener);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Menu::addItem(MenuItem* item, int localZOrder, int tag) {
    addChild(item, localZOrder, tag);
}

// Disabling releases the pressed item but keeps the tracked touch id, so the same finger still
// reports its end. If the menu is enabled again before that, a move can press an item once more.
void Menu::setEnabled(bool enabled) {
    m_isEnabled = enabled;
    if (!enabled && m_pressedItem) {
        m_pressedItem->unselected();
        m_pressedItem.reset();
    }
}

// Children that are not menu items are left out, so decorations may be added without being hit or
// aligned. The result is in drawing order.
std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> result;
    for (Node* child : getChildren()) {
        if (auto* item = dynamic_cast<MenuItem*>(child)) {
            result.push_back(item);
        }
    }
    return result;
}

bool Menu::isShownOnScreen() const {
    // An invisible ancestor hides the menu as well, so the whole parent chain has to be checked.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    // Items drawn on top are hit first.
    const std::vector<MenuItem*> all = items();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        MenuItem* item = *it;
        if (item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // A tracked id of -1 means no finger is followed. While one is, a second finger is turned
    // away.
    if (!m_isEnabled || m_trackedTouchId >= 0 || !isShownOnScreen()) {
        return false;
    }
    MenuItem* item = itemForTouch(touch);
    if (!item) {
        return false;
    }
    m_pressedItem = RefPtr<MenuItem>(item);
    m_trackedTouchId = touch->getId();
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (touch->getId() != m_trackedTouchId) {
        return;
    }
    // A disabled menu counts as having no item under the finger, so the branch below leaves
    // nothing pressed.
    MenuItem* item = m_isEnabled ? itemForTouch(touch) : nullptr;
    if (item == m_pressedItem.get()) {
        return;
    }
    // Sliding onto another item presses that one instead; sliding off presses none.
    if (m_pressedItem) {
        m_pressedItem->unselected();
    }
    m_pressedItem = RefPtr<MenuItem>(item);
    if (m_pressedItem) {
        m_pressedItem->selected();
    }
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (touch->getId() != m_trackedTouchId) {
        return;
    }
    // The tracking state is cleared before activate(), so a callback that runs other menu code
    // finds no press in progress.
    m_trackedTouchId = -1;
    RefPtr<MenuItem> item = std::move(m_pressedItem);
    m_pressedItem.reset();
    if (!item) {
        return;
    }
    item->unselected();
    // The finger may have left the item between the last move and the lift.
    if (m_isEnabled && itemForTouch(touch) == item.get()) {
        // The callback may drop the last other reference to this menu while its method is still
        // running.
        RefPtr<Menu> keepAlive(this);
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch, Event*) {
    if (touch->getId() != m_trackedTouchId) {
        return;
    }
    m_trackedTouchId = -1;
    if (m_pressedItem) {
        m_pressedItem->unselected();
        m_pressedItem.reset();
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<MenuItem*> all = items();
    // Starting at minus one padding leaves gaps only between items. Widths 40 and 60 with padding
    // 5 give 105, so x starts at -52.5 and the centres land at -32.5 and 22.5.
    float width = all.empty() ? 0.0f : -padding;
    for (MenuItem* item : all) {
        width += item->getBoundingBox().size.width + padding;
    }
    float x = -width * 0.5f;
    for (MenuItem* item : all) {
        const float itemWidth = item->getBoundingBox().size.width;
        // The position is the item's centre, which relies on the centred anchor set by MenuItem.
        item->setPosition(x + itemWidth * 0.5f, 0.0f);
        x += itemWidth + padding;
    }
}

void Menu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(kDefaultPadding);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<MenuItem*> all = items();
    float height = all.empty() ? 0.0f : -padding;
    for (MenuItem* item : all) {
        height += item->getBoundingBox().size.height + padding;
    }
    // The y axis points up, so the first item goes on top. Heights 20 and 30 with padding 10 total
    // 60, which puts the centres at 20 and -15.
    float y = height * 0.5f;
    for (MenuItem* item : all) {
        const float itemHeight = item->getBoundingBox().size.height;
        item->setPosition(0.0f, y - itemHeight * 0.5f);
        y -= itemHeight + padding;
    }
}

void Menu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(kDefaultPadding);
}

void Menu::describe(ValueMap& description) const {
    Layer::describe(description);
    description["enabled"] = m_isEnabled;
}

}  // namespace engine

/*
 * Checks how a menu turns touches into item callbacks, and how its items choose images, combine
 * colours and line up. The fixture puts a touch-counting layer at z 0 and the menu at z 1 in the
 * same scene. A touch the menu claims never reaches the layer, and one it leaves alone raises the
 * layer's count, so the count and the list of fired senders together show where a touch went. The
 * touch tests drive the harness and compare these records; the others call the items directly.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

// A menu at the window's centre (32, 32) with one 4 × 4 point button there, over a layer that counts the
// touches that reach it.
class MenuTest : public RenderFixture {
protected:
    // The base SetUp has to run first, because the steps below add nodes to m_scene, which this
    // class does not create.
    void SetUp() override {
        RenderFixture::SetUp();
        m_below = Layer::create();
        EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++m_touchesBelow;
            return true;
        };
        m_below->setTouchListener(listener);
        m_below->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, m_below);
        m_scene->addChild(m_below, 0);

        m_button = makeButton([this](Ref* sender) { m_fired.push_back(sender); });
        m_menu = Menu::create(m_button, nullptr);
        m_scene->addChild(m_menu, 1);
    }

    // Both images use the same frame, so the grey tint of 166 is what tells the pressed one apart.
    // An empty callback is accepted, which the toggle and alignment tests rely on.
    static MenuItemSprite* makeButton(MenuCallback callback) {
        Sprite* normal = Sprite::createWithSpriteFrameName("red.png");
        Sprite* pressed = Sprite::createWithSpriteFrameName("red.png");
        pressed->setColor(Color3B(166, 166, 166));
        return MenuItemSprite::create(normal, pressed, callback);
    }

    Layer* m_below = nullptr;
    Menu* m_menu = nullptr;
    MenuItemSprite* m_button = nullptr;
    // Keeps the sender of each callback, so a test can check both how often an item fired and
    // which one it was.
    std::vector<Ref*> m_fired;
    int m_touchesBelow = 0;
};

TEST_F(MenuTest, TapOnTheItemFiresItOnceWithItselfAndSwallowsTheTouch) {
    EXPECT_EQ(m_menu->getPosition(), Vec2(32, 32));
    // The button spans 30 to 34 on both axes, so this point is off its centre but still inside.
    m_harness->tap(Vec2(33, 31));
    ASSERT_EQ(m_fired.size(), 1u);
    EXPECT_EQ(m_fired[0], m_button);
    EXPECT_EQ(m_touchesBelow, 0);
}

TEST_F(MenuTest, PressedItemShowsItsSelectedImageUntilTheFingerLifts) {
    m_harness->touchBegan(0, Vec2(32, 32));
    EXPECT_TRUE(m_button->isSelected());
    EXPECT_FALSE(m_button->getNormalImage()->isVisible());
    EXPECT_TRUE(m_button->getSelectedImage()->isVisible());
    EXPECT_EQ(m_button->getSelectedImage()->getColor(), Color3B(166, 166, 166));
    // The press alone must not fire; the callback belongs to the lift.
    EXPECT_TRUE(m_fired.empty());
    m_harness->touchEnded(0, Vec2(32, 32));
    EXPECT_FALSE(m_button->isSelected());
    EXPECT_TRUE(m_button->getNormalImage()->isVisible());
    EXPECT_EQ(m_fired.size(), 1u);
}

TEST_F(MenuTest, PressThatLiftsOutsideTheItemFiresNothing) {
    struct Case {
        const char* name;
        bool movesOut;
    };
    // Both cases share one button and never clear m_fired, which works because neither may fire.
    // The point (40, 32) lies well past the button's right edge at 34.
    for (const Case& c :
         {Case{"moved out, then lifted", true}, Case{"lifted outside without a move", false}}) {
        m_harness->touchBegan(0, Vec2(32, 32));
        if (c.movesOut) {
            m_harness->touchMoved(0, Vec2(40, 32));
            EXPECT_FALSE(m_button->isSelected()) << c.name;
        }
        // In the second case no move has reported that the finger left, so the item is still
        // selected here. The position of the lift itself has to decide.
        m_harness->touchEnded(0, Vec2(40, 32));
        EXPECT_TRUE(m_fired.empty()) << c.name;
        EXPECT_FALSE(m_button->isSelected()) << c.name;
    }
    // Moving out and back in before lifting still counts.
    m_harness->touchBegan(0, Vec2(32, 32));
    m_harness->touchMoved(0, Vec2(40, 32));
    m_harness->touchMoved(0, Vec2(31, 33));
    EXPECT_TRUE(m_button->isSelected());
    m_harness->touchEnded(0, Vec2(31, 33));
    EXPECT_EQ(m_fired.size(), 1u);
}

TEST_F(MenuTest, TouchesThatTheMenuDoesNotClaimGoOnBelow) {
    struct Case {
        const char* name;
        bool isMenuEnabled;
        bool isItemEnabled;
        Vec2 point;
    };
    const Case cases[] = {
        {"enabled menu, outside its items", true, true, Vec2(10, 10)},
        {"disabled menu, on its item", false, true, Vec2(32, 32)},
        {"disabled item", true, false, Vec2(32, 32)},
    };
    for (const Case& c : cases) {
        // Both flags are set on every pass, so no case inherits a disabled state from the one
        // before.
        m_menu->setEnabled(c.isMenuEnabled);
        m_button->setEnabled(c.isItemEnabled);
        m_touchesBelow = 0;
        m_harness->tap(c.point);
        EXPECT_TRUE(m_fired.empty()) << c.name;
        EXPECT_EQ(m_touchesBelow, 1) << c.name;
        EXPECT_FALSE(m_button->isSelected()) << c.name;
    }
    // The last case left the item disabled. With both flags back on, the same tap that fell
    // through above now fires and is swallowed, so the flags made the difference.
    m_menu->setEnabled(true);
    m_button->setEnabled(true);
    m_touchesBelow = 0;
    m_harness->tap(Vec2(32, 32));
    EXPECT_EQ(m_fired.size(), 1u);
    EXPECT_EQ(m_touchesBelow, 0);
}

TEST_F(MenuTest, HiddenMenuClaimsNothing) {
    m_menu->setVisible(false);
    m_harness->tap(Vec2(32, 32));
    EXPECT_TRUE(m_fired.empty());
    EXPECT_EQ(m_touchesBelow, 1);
}

TEST_F(MenuTest, DisablingTheMenuDuringAPressFiresNothing) {
    m_harness->touchBegan(0, Vec2(32, 32));
    // The press was claimed while the menu was enabled. Disabling it must cancel that press: the
    // later lift fires nothing and the item does not stay selected.
    m_menu->setEnabled(false);
    m_harness->touchEnded(0, Vec2(32, 32));
    EXPECT_TRUE(m_fired.empty());
    EXPECT_FALSE(m_button->isSelected());
}

TEST_F(MenuTest, DisabledItemShowsItsDisabledImage) {
    Sprite* normal = Sprite::createWithSpriteFrameName("red.png");
    Sprite* disabled = Sprite::createWithSpriteFrameName("trim.png");
    MenuItemSprite* item = MenuItemSprite::create(normal, nullptr, disabled, nullptr);
    item->setEnabled(false);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(disabled->isVisible());
    item->setEnabled(true);
    EXPECT_TRUE(normal->isVisible());
    item->selected();  // no selected image: the normal one stays
    EXPECT_TRUE(normal->isVisible());
}

TEST_F(MenuTest, ItemOpacityAndColourMultiplyTheImagesOwn) {
    m_button->setOpacity(0);
    EXPECT_EQ(m_button->getNormalImage()->getOpacity(), 0);
    m_button->setOpacity(255);
    m_button->setColor(Color3B(255, 255, 255));
    // White leaves the image's own tint alone: 166 × 255 / 255 = 166. An item that overwrote the
    // colour instead of multiplying would turn the image white.
    EXPECT_EQ(m_button->getSelectedImage()->getColor(), Color3B(166, 166, 166));
    m_button->setColor(Color3B(255, 0, 255));
    EXPECT_EQ(m_button->getSelectedImage()->getColor(), Color3B(166, 0, 166));
}

TEST_F(MenuTest, ToggleChangesStateBeforeItsCallback) {
    std::vector<unsigned> seen;
    // Declared ahead of the creation call because the callback captures the variable by reference.
    // It is read only on a tap, when the assignment is done.
    MenuItemToggle* toggle = nullptr;
    toggle = MenuItemToggle::createWithCallback(
        [&seen, &toggle](Ref* sender) {
            EXPECT_EQ(sender, toggle);
            seen.push_back(toggle->getSelectedIndex());
        },
        makeButton(nullptr), makeButton(nullptr), nullptr);
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->getSubItems().size(), 2u);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    toggle->setTag(42);
    m_menu->addChild(toggle, 0, 42);
    toggle->setPosition(-20, 0);  // world (12, 32)

    m_harness->tap(Vec2(12, 32));
    m_harness->tap(Vec2(12, 32));
    m_harness->tap(Vec2(12, 32));
    // The index starts at 0 and wraps over two items, so three taps give 1, 0, 1. A callback that
    // ran before the change would have seen 0, 1, 0.
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0, 1}));
    EXPECT_EQ(toggle->getSelectedItem(), toggle->getSubItems()[1].get());
    EXPECT_EQ(m_menu->getChildByTag(42), toggle);

    toggle->setSelectedIndex(0);  // no callback
    EXPECT_EQ(seen.size(), 3u);
    toggle->setEnabled(false);
    m_harness->tap(Vec2(12, 32));
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
}

TEST_F(MenuTest, PressedToggleShowsItsShownItemSelected) {
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        nullptr, std::vector<MenuItem*>{makeButton(nullptr), makeButton(nullptr)});
    m_menu->addChild(toggle);
    toggle->setPosition(-20, 0);
    m_harness->touchBegan(0, Vec2(12, 32));
    EXPECT_TRUE(toggle->getSelectedItem()->isSelected());
    m_harness->touchEnded(0, Vec2(12, 32));
    // The lift has already advanced the toggle to item 1, so the item that was pressed is looked
    // up by index. It must be deselected although it is no longer the shown one.
    EXPECT_FALSE(toggle->getSubItems()[0]->isSelected());
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
}

TEST_F(MenuTest, AlignItemsHorizontallyCentresTheRowOnScaledWidths) {
    MenuItemSprite* wide = makeButton(nullptr);  // 4 points wide, scaled to 8
    wide->setScale(2.0f);
    MenuItemSprite* turned =
        MenuItemSprite::create(Sprite::createWithSpriteFrameName("turned.png"), nullptr, nullptr);
    turned->setRotation(90.0f);  // 4 × 2 turned upright: 2 wide, 4 tall
    Menu* menu = Menu::create(makeButton(nullptr), wide, turned, nullptr);
    // Positions are relative to the menu's own origin, so this menu needs no scene and no touches.
    menu->alignItemsHorizontallyWithPadding(2.0f);
    const std::vector<Node*> items = menu->getChildren();
    ASSERT_EQ(items.size(), 3u);
    // Row width 4 + 2 + 8 + 2 + 2 = 18, from -9 to 9.
    EXPECT_FLOAT_EQ(items[0]->getPositionX(), -7.0f);
    // From the left edge -9, the first item ends at -5 and the padding brings the next start to
    // -3. Half of the scaled width 8 puts this centre at 1; the last item starts at 5 + 2 = 7 and
    // is centred at 8.
    EXPECT_FLOAT_EQ(items[1]->getPositionX(), 1.0f);
    EXPECT_FLOAT_EQ(items[2]->getPositionX(), 8.0f);
    for (Node* item : items) {
        EXPECT_FLOAT_EQ(item->getPositionY(), 0.0f);
    }
    EXPECT_NEAR(items[0]->getBoundingBox().getMinX(), -9.0f, 1e-4f);
    EXPECT_NEAR(items[2]->getBoundingBox().getMaxX(), 9.0f, 1e-4f);

    menu->alignItemsVerticallyWithPadding(1.0f);
    // Column height 4 + 1 + 8 + 1 + 4 = 18, from 9 down to -9.
    EXPECT_FLOAT_EQ(items[0]->getPositionY(), 7.0f);
    // The first item covers 9 to 5, so this one starts at 4 and its scaled height 8 centres it at
    // 0. The last starts at -5 and, being 4 tall after its turn, is centred at -7.
    EXPECT_FLOAT_EQ(items[1]->getPositionY(), 0.0f);
    EXPECT_FLOAT_EQ(items[2]->getPositionY(), -7.0f);
}

TEST_F(MenuTest, CallbackMayReplaceTheWholeMenu) {
    // The callback removes the menu while that menu is still handling the touch, so the menu must
    // not depend on being in the scene once the callback returns. Afterwards only m_below is left
    // as a child.
    m_button->setCallback([this](Ref*) { m_scene->removeChild(m_menu); });
    m_harness->tap(Vec2(32, 32));
    EXPECT_EQ(m_scene->getChildrenCount(), 1u);
}

}  // namespace
}  // namespace engine

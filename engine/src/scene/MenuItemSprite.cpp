/*
 * A menu item drawn by up to three child nodes, of which one is visible according to the enabled
 * and selected flags. Every change of image or flag ends in updateImages(). Each image's own
 * colour and opacity are remembered when it is set, and the item's values are multiplied onto
 * those.
 */
#include "engine/scene/MenuItemSprite.h"

#include <cassert>

#include "engine/base/CreateAutoreleased.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    return createAutoreleased(new MenuItemSprite(), &MenuItemSprite::initWithImages, normal, selected,
                              disabled, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, MenuCallback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    assert(normal && "a sprite item needs a normal image");
    // Asserts vanish in release builds, so a null image is also refused here.
    if (!normal || !initWithCallback(std::move(callback))) {
        return false;
    }
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Image& slot, Node* image) {
    if (slot.node == image) {
        return;
    }
    if (slot.node) {
        removeChild(slot.node, true);
    }
    slot = Image();
    if (image) {
        slot.node = image;
        // Saved before applyLook() overwrites them. Multiplying from the originals keeps repeated
        // changes from darkening the image step by step.
        slot.ownColor = image->getColor();
        slot.ownOpacity = image->getOpacity();
        addChild(image);
        // With a zero anchor at the origin, the image's lower left corner meets the item's.
        image->setAnchorPoint(Vec2(0.0f, 0.0f));
        image->setPosition(0.0f, 0.0f);
        applyLook(slot);
    }
    updateImages();
}

void MenuItemSprite::applyLook(const Image& image) const {
    if (!image.node) {
        return;
    }
    const Color3B item = getColor();
    // Scales so that 255 leaves a channel unchanged; the division rounds down, for example 200 *
    // 128 / 255 = 100.
    const auto times = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a * b / 255); };
    image.node->setColor(Color3B(times(image.ownColor.r, item.r), times(image.ownColor.g, item.g),
                                 times(image.ownColor.b, item.b)));
    image.node->setOpacity(times(image.ownOpacity, getOpacity()));
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normal, image);
    // The normal image alone decides the item's size. Setting the same image again still picks up
    // a changed size, while null keeps the old one.
    if (m_normal.node) {
        setContentSize(m_normal.node->getContentSize());
    }
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_selected, image);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabled, image);
}

void MenuItemSprite::updateImages() {
    // The normal image is the fallback for a state without its own image. A disabled item does not
    // show the selected image, even if its selected flag is set.
    Node* shown = m_normal.node;
    if (!isEnabled() && m_disabled.node) {
        shown = m_disabled.node;
    } else if (isEnabled() && isSelected() && m_selected.node) {
        shown = m_selected.node;
    }
    for (Node* image : {m_normal.node, m_selected.node, m_disabled.node}) {
        if (image) {
            image->setVisible(image == shown);
        }
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

void MenuItemSprite::setOpacity(std::uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    // Hidden images are updated too, so they have the right look when a state change reveals them.
    for (const Image* image : {&m_normal, &m_selected, &m_disabled}) {
        applyLook(*image);
    }
}

void MenuItemSprite::setColor(Color3B color) {
    MenuItem::setColor(color);
    for (const Image* image : {&m_normal, &m_selected, &m_disabled}) {
        applyLook(*image);
    }
}

}  // namespace engine

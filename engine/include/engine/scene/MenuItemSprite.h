#pragma once

#include "engine/scene/MenuItem.h"

namespace engine {

/// A menu item shown by one of three images: normal, selected (while pressed) and disabled. A missing
/// selected or disabled image leaves the normal one showing. The images become the item's children at its
/// bottom-left corner; the item's content size is the normal image's. The item's colour and opacity
/// multiply each image's own (a grey-tinted selected image stays grey under a white item).
class MenuItemSprite : public MenuItem {
public:
    /// A new autoreleased item; `normal` must not be null, the others may be. The images are retained.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, MenuCallback callback);
    /// A new autoreleased item without a disabled image.
    static MenuItemSprite* create(Node* normal, Node* selected, MenuCallback callback);

    /// Second construction phase with the images and the callback.
    bool initWithImages(Node* normal, Node* selected, Node* disabled, MenuCallback callback);

    /// Replaces the normal image (the content size follows it).
    void setNormalImage(Node* image);
    Node* getNormalImage() const { return m_normal.node; }
    /// Replaces the image shown while pressed (null: the normal one stays).
    void setSelectedImage(Node* image);
    Node* getSelectedImage() const { return m_selected.node; }
    /// Replaces the image shown while disabled (null: the normal one stays).
    void setDisabledImage(Node* image);
    Node* getDisabledImage() const { return m_disabled.node; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setOpacity(std::uint8_t opacity) override;
    void setColor(Color3B color) override;

private:
    // One image with the colour and opacity it had of its own when it was given.
    struct Image {
        Node* node = nullptr;  // a child, owned through the node tree
        Color3B ownColor;
        std::uint8_t ownOpacity = 255;
    };

    MenuItemSprite() = default;
    void replaceImage(Image& slot, Node* image);
    void updateImages();
    void applyLook(const Image& image) const;

    Image m_normal;
    Image m_selected;
    Image m_disabled;
};

}  // namespace engine

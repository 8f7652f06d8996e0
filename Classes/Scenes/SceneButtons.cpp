/*
 * Makes buttons whose pressed look is a second sprite of the same frame, tinted grey, so one image
 * serves both states.
 */
#include "Scenes/SceneButtons.h"

#include <utility>

#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

engine::Sprite* createPressedSprite(const std::string& frameName) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    if (sprite) {
        sprite->setColor(kPressedButtonTint);
    }
    return sprite;
}

engine::MenuItemSprite* createTintedButton(const std::string& frameName, engine::MenuCallback callback) {
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(frameName);
    // Checked first, since without the frame createPressedSprite would return null too.
    if (!normal) {
        return nullptr;
    }
    return engine::MenuItemSprite::create(normal, createPressedSprite(frameName), std::move(callback));
}

#pragma once

#include "engine/base/Color.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace desktop {

/// Pictures of the engine demo, drawn in code so that the demo needs no asset files: a car seen from
/// above and a button, registered as sprite frames on first use.
class DemoArt {
public:
    /// A car sprite of `color`, 32 × 64 points, pointing up.
    static engine::Sprite* createCar(engine::Color3B color);
    /// A button whose pressed image is the same picture tinted grey.
    static engine::MenuItemSprite* createButton(engine::MenuCallback callback);
    /// A label in the game's main font when the asset folder has it, otherwise null.
    static engine::Node* createTitle(const std::string& text);
};

}  // namespace desktop

#pragma once

#include <string>

#include "engine/scene/MenuItem.h"

namespace engine {
class MenuItemSprite;
class Sprite;
}  // namespace engine

/// Grey that a pressed button's image is tinted with.
inline constexpr engine::Color3B kPressedButtonTint{166, 166, 166};

/// A sprite of the cached frame `frameName` tinted with the pressed-button grey, or null.
engine::Sprite* createPressedSprite(const std::string& frameName);
/// A button showing the frame `frameName`, and a grey-tinted copy of it while pressed; null when the
/// frame is missing.
engine::MenuItemSprite* createTintedButton(const std::string& frameName, engine::MenuCallback callback);

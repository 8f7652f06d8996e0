#pragma once

#include "engine/scene/Sprite.h"

/// Template from which the board measures the player car: fitted to the stage object, then read back
/// (position, scale); never shown or kept.
class PlayerSprite : public engine::Sprite {
public:
    /// A template showing "main_player.png", autoreleased; null when the frame is missing.
    static PlayerSprite* create();

    bool init() override;

protected:
    PlayerSprite() = default;
};

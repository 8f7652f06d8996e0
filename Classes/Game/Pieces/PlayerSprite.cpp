/*
 * Builds the player car's sprite around one fixed cached frame; a missing frame or a failed sprite
 * base makes init return false, so create gives no sprite.
 */
#include "Game/Pieces/PlayerSprite.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/io/SpriteFrameCache.h"

PlayerSprite* PlayerSprite::create() {
    return engine::createAutoreleased(new PlayerSprite(), &PlayerSprite::init);
}

bool PlayerSprite::init() {
    static const char* const kFrameName = "main_player.png";
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kFrameName);
    if (!frame || !Sprite::init()) {
        return false;
    }
    setSpriteFrame(frame, kFrameName);
    return true;
}

#include "Game/Pieces/PlayerSprite.h"

#include "engine/io/SpriteFrameCache.h"

PlayerSprite* PlayerSprite::create() {
    auto* sprite = new PlayerSprite();
    if (!sprite->init()) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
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

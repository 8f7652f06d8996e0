#include "Game/Pieces/EnemySprite.h"

#include "engine/io/SpriteFrameCache.h"

EnemySprite* EnemySprite::create(std::string frameName, bool isUpDown) {
    auto* sprite = new EnemySprite();
    if (!sprite->init(std::move(frameName), isUpDown)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool EnemySprite::init(std::string frameName, bool isUpDown) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame || !Sprite::init()) {
        return false;
    }
    setSpriteFrame(frame, frameName);
    setName(std::move(frameName));
    m_isUpDown = isUpDown;
    return true;
}

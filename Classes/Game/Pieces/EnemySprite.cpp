/*
 * Builds a car sprite from a frame chosen by the caller and looked up in the shared frame cache.
 */
#include "Game/Pieces/EnemySprite.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/io/SpriteFrameCache.h"

EnemySprite* EnemySprite::create(std::string frameName, bool isUpDown) {
    return engine::createAutoreleased(
        new EnemySprite(), [&](EnemySprite& sprite) { return sprite.init(std::move(frameName), isUpDown); });
}

bool EnemySprite::init(std::string frameName, bool isUpDown) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame || !Sprite::init()) {
        return false;
    }
    setSpriteFrame(frame, frameName);
    // The name is moved away only here, after the lookup and setSpriteFrame have read it.
    setName(std::move(frameName));
    m_isUpDown = isUpDown;
    return true;
}

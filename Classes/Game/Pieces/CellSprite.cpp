#include "Game/Pieces/CellSprite.h"

#include "engine/io/SpriteFrameCache.h"

CellSprite* CellSprite::create() {
    auto* cell = new CellSprite();
    if (!cell->init()) {
        cell->release();
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool CellSprite::init() {
    static const std::string kFrameName = "main_enemy_5.png";
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kFrameName);
    if (!frame || !Sprite::init()) {
        return false;
    }
    setSpriteFrame(frame, kFrameName);
    return true;
}

/*
 * Builds the cell's sprite around one fixed frame from the shared frame cache, so the sheet
 * holding that frame must be loaded before a cell is created.
 */
#include "Game/Pieces/CellSprite.h"

#include "engine/base/CreateAutoreleased.h"
#include "engine/io/SpriteFrameCache.h"

CellSprite* CellSprite::create() {
    return engine::createAutoreleased(new CellSprite(), &CellSprite::init);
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

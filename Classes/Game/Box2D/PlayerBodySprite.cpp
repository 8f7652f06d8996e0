/*
 * Ties the player car to its picture frame and cached body name; PhysicsSprite does the work, and
 * dragging uses kind 1, dynamic.
 */
#include "Game/Box2D/PlayerBodySprite.h"

namespace {
const char* const kBodyName = "main_player";
}

bool PlayerBodySprite::init(engine::Vec2 position, float scaleX, float scaleY) {
    return initSprite("main_player.png", position, scaleX, scaleY);
}

void PlayerBodySprite::createBody(int kind) {
    makeBody(kind, kBodyName);
}

void PlayerBodySprite::select() {
    makeBody(1, kBodyName);
}

#include "Game/Box2D/EnemyBodySprite.h"

bool EnemyBodySprite::init(engine::Vec2 position, int type, bool isUpDown, float scaleX, float scaleY) {
    m_type = type;
    m_isUpDown = isUpDown;
    m_name = "main_enemy_" + std::to_string(type);
    return initSprite(m_name + ".png", position, scaleX, scaleY);
}

void EnemyBodySprite::createBody(int kind) {
    makeBody(kind, m_name);
}

void EnemyBodySprite::select() {
    makeBody(m_type == 5 ? 0 : 1, m_name);
}

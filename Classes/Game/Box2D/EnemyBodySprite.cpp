/*
 * Looks up a piece's frame and body name by type, then makes its body under that name, with kind 0
 * for type 5 and kind 1 otherwise.
 */
#include "Game/Box2D/EnemyBodySprite.h"

#include "Game/Box2D/PieceNames.h"

bool EnemyBodySprite::init(engine::Vec2 position, int type, bool isUpDown, float scaleX, float scaleY) {
    m_type = type;
    m_isUpDown = isUpDown;
    const EnemyPieceNames& names = enemyPieceNames(type);
    m_name = names.body;
    return initSprite(names.frame, position, scaleX, scaleY);
}

void EnemyBodySprite::createBody(int kind) {
    makeBody(kind, m_name);
}

void EnemyBodySprite::select() {
    makeBody(m_type == 5 ? 0 : 1, m_name);
}

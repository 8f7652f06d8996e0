#include "Game/Box2D/PieceNames.h"

#include <map>

const EnemyPieceNames& enemyPieceNames(int type) {
    // A map keeps its entries in place, so the references handed out stay valid.
    static std::map<int, EnemyPieceNames> names;
    auto found = names.find(type);
    if (found == names.end()) {
        const std::string body = "main_enemy_" + std::to_string(type);
        found = names.emplace(type, EnemyPieceNames{body, body + ".png", body + "_body.plist"}).first;
    }
    return found->second;
}

#include "Game/Box2D/PieceNames.h"

#include <array>
#include <map>

namespace {

EnemyPieceNames namesOf(int type) {
    const std::string body = "main_enemy_" + std::to_string(type);
    return {body, body + ".png", body + "_body.plist"};
}

}  // namespace

const EnemyPieceNames& enemyPieceNames(int type) {
    // The board's types 1 to 5 are found by index; any other is kept in a map, whose entries stay in
    // place, so the references handed out stay valid.
    static const std::array<EnemyPieceNames, 5> boardTypes = {namesOf(1), namesOf(2), namesOf(3), namesOf(4),
                                                              namesOf(5)};
    if (type >= 1 && type <= 5) {
        return boardTypes[static_cast<std::size_t>(type - 1)];
    }
    static std::map<int, EnemyPieceNames> others;
    auto found = others.find(type);
    if (found == others.end()) {
        found = others.emplace(type, namesOf(type)).first;
    }
    return found->second;
}

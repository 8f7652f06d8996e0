#pragma once

#include <string>

/// The names of the enemy pieces of one type N: made once per type, as a stage load asks for them for
/// every piece.
struct EnemyPieceNames {
    std::string body;      ///< the cached body, "main_enemy_N"
    std::string frame;     ///< the picture's frame, "main_enemy_N.png"
    std::string bodyFile;  ///< the body file, "main_enemy_N_body.plist"
};

/// The names of the enemy pieces of `type`, kept for the whole process (main thread only).
const EnemyPieceNames& enemyPieceNames(int type);

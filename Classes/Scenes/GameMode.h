#pragma once

/// The game mode handed from stage select to the game screen, the board and the result screen. Only
/// the normal mode exists; nothing branches on it.
enum _GameMode : int {
    kGameModeNormal = 0,  ///< the only mode ever created
};

#pragma once

#include <string>
#include <vector>

#include "artkit/Synth.h"

namespace artkit {

/// One sound of the game under the file name the game plays it by (".wav" or ".mp3").
struct GameSound {
    std::string fileName;
    Sound sound;
};

/// Every effect and both music loops, synthesised at 22050 Hz.
std::vector<GameSound> gameSounds();

}  // namespace artkit

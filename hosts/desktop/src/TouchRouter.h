#pragma once

#include <set>
#include <vector>

#include "InputScript.h"
#include "engine/base/Geometry.h"

namespace desktop {

/// Hands touches to the game's view. While a stand-in video shows, a finger going down skips it, and that
/// finger stays away from the game until it lifts.
class TouchRouter {
public:
    /// Delivers the touches of one event, fingers `ids` at `framePixels` (the art frame's pixels), to the
    /// director's view, less the fingers kept from the game.
    void deliver(ScriptEventType type, const std::vector<int>& ids,
                 const std::vector<engine::Vec2>& framePixels);

private:
    std::set<int> m_adFingers;  // fingers that went down on the stand-in video, kept from the game
};

}  // namespace desktop

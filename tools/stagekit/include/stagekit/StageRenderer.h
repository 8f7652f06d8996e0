#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stagekit/TmxMap.h"

namespace stagekit {

/// An RGB picture, rows from the top.
struct Picture {
    int width = 0;                     ///< pixels
    int height = 0;                    ///< pixels
    std::vector<std::uint8_t> pixels;  ///< width × height × 3 bytes

    /// The colour at a pixel, as 0xRRGGBB.
    [[nodiscard]] std::uint32_t at(int x, int y) const;
};

/// A schematic top view of a stage or hint, for a level designer: walls, cells, goal, pieces.
class StageRenderer {
public:
    static constexpr float kPixelsPerPoint = 2;  ///< full resolution, like the art
    static constexpr float kViewBottom = -220;   ///< lowest map y shown
    static constexpr float kViewTop = 116;       ///< highest map y shown
    static constexpr float kViewWidth = 320;     ///< map x from 0

    /// Draws every object of the groups "block", "grid", "goal" and "enemy" that the map has.
    [[nodiscard]] static Picture render(const TmxMap& map);
    /// The colour a piece of a type is drawn with (0 the player), as 0xRRGGBB.
    [[nodiscard]] static std::uint32_t pieceColour(int type);
    /// Renders and writes a PNG; false (error set) when it cannot be written.
    [[nodiscard]] static bool savePng(const TmxMap& map, const std::string& path, std::string& error);
};

}  // namespace stagekit

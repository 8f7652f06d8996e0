#pragma once

#include <cstdint>
#include <string>
#include <utility>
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

/// The stage of a set nearest to the one drawn, for the picture's caption and marks.
struct NearestStage {
    int stage = 0;                               ///< its number
    int distance = 0;                            ///< cells apart
    std::vector<std::pair<int, int>> differing;  ///< the cells (column, row from the bottom) that differ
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
    /// The same with the nearest stage of a set: its differing cells outlined, and a caption along the
    /// top, "N CELLS FROM STAGE S".
    [[nodiscard]] static Picture render(const TmxMap& map, const NearestStage& nearest);
    /// The colour a piece of a type is drawn with (0 the player), as 0xRRGGBB.
    [[nodiscard]] static std::uint32_t pieceColour(int type);
    /// Renders and writes a PNG; false (error set) when it cannot be written.
    [[nodiscard]] static bool savePng(const TmxMap& map, const std::string& path, std::string& error);
    /// Writes a picture as a PNG; false (error set) when it cannot be written.
    [[nodiscard]] static bool savePng(const Picture& picture, const std::string& path, std::string& error);
};

}  // namespace stagekit

#pragma once

#include "stagekit/Puzzle.h"

namespace stagekit {

/// An axis-aligned rectangle in map points: x to the right, y upward (the board's reading of a map).
struct MapRect {
    float x = 0;       ///< left edge
    float y = 0;       ///< bottom edge
    float width = 0;   ///< along x
    float height = 0;  ///< along y
    [[nodiscard]] float right() const { return x + width; }
    [[nodiscard]] float top() const { return y + height; }
    /// The board's test: rectangles that overlap or merely touch intersect.
    [[nodiscard]] bool intersects(const MapRect& other) const {
        return !(right() < other.x || other.right() < x || top() < other.y || other.top() < y);
    }
};

/// The numbers of docs/GEOMETRY.md: where cells, pieces, walls and the goal of a stage lie.
class StageGeometry {
public:
    static constexpr float kCell = 40;          ///< cell side, points
    static constexpr float kInset = 2;          ///< gap across a car's axis on each side, points
    static constexpr float kGridLeft = 40;      ///< map x of column 0's left edge
    static constexpr float kGridBottom = -172;  ///< map y of row 0's bottom edge
    static constexpr float kGoalRise = 2;       ///< the goal's top edge above the grid's bottom, points
    static constexpr int kPlayerColumn = 3;     ///< the exit column of every stage
    static constexpr int kMapColumns = 8;       ///< map width in tiles
    static constexpr int kMapRows = 3;          ///< map height in tiles
    static constexpr int kTilePixels = 80;      ///< tile side in file pixels
    static constexpr float kContentScale = 2;   ///< file pixels per point

    /// Cell (column, row) with rows from the bottom; columns or rows outside 0..5 are the wall ring.
    [[nodiscard]] static MapRect cellRect(int column, int row);
    /// The object rectangle of a piece placed as it stands (type 5 and blocks fill their cell).
    [[nodiscard]] static MapRect pieceRect(const Piece& piece);
    /// The goal marker under a column: the exit gap moved up by kGoalRise.
    [[nodiscard]] static MapRect goalRect(int column);
    /// Map height in points, used to convert file pixels.
    [[nodiscard]] static float mapHeightPoints() { return kMapRows * kTilePixels / kContentScale; }
};

}  // namespace stagekit

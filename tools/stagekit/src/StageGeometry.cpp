/*
 * Converts grid columns and rows to rectangles in map points, with row 0 at the bottom, so that
 * checking and drawing share the same formulas.
 */
#include "stagekit/StageGeometry.h"

namespace stagekit {

MapRect StageGeometry::cellRect(int column, int row) {
    return {kGridLeft + kCell * static_cast<float>(column), kGridBottom + kCell * static_cast<float>(row),
            kCell, kCell};
}

MapRect StageGeometry::pieceRect(const Piece& piece) {
    MapRect r = cellRect(piece.column, piece.row);
    if (!isMovableType(piece.type)) {
        return r;
    }
    const float length = kCell * static_cast<float>(pieceLength(piece.type));
    if (isVerticalType(piece.type)) {
        // The inset applies on both sides of the lane, so the width loses it twice while the
        // length stays whole cells.
        return {r.x + kInset, r.y, kCell - 2 * kInset, length};
    }
    return {r.x, r.y + kInset, length, kCell - 2 * kInset};
}

MapRect StageGeometry::goalRect(int column) {
    MapRect r = cellRect(column, -1);
    r.y += kGoalRise;
    return r;
}

}  // namespace stagekit

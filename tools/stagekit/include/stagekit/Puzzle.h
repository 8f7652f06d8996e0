#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace stagekit {

/// Cells per side of the square grid.
constexpr int kGridSize = 6;

/// One piece of a puzzle, in our orientation: columns from the left, rows from the bottom, exit below.
struct Piece {
    int type = 0;          ///< 0 player car, 1 to 4 cars, 5 a one-cell piece that never moves
    int column = 0;        ///< leftmost cell, 0 to 5
    int row = 0;           ///< lowest cell, 0 to 5
    bool isBlock = false;  ///< type 5 only: a visible block (group "block") rather than an enemy of type 5
    std::string label;     ///< what solutions call it: the stage object's id, or the notation's letter
};

/// Types 0 to 2 move up and down; 3 and 4 left and right; 5 never moves.
[[nodiscard]] bool isVerticalType(int type);
/// Cells a piece of that type covers along its axis (1 for type 5).
[[nodiscard]] int pieceLength(int type);
/// Whether the type slides at all (0 to 4).
[[nodiscard]] bool isMovableType(int type);
/// The cells (column, row) a piece covers, from its lowest or leftmost one.
[[nodiscard]] std::vector<std::pair<int, int>> pieceCells(const Piece& piece);
/// Bit of cell (column, row) in a 36-bit occupancy mask: row × 6 + column.
[[nodiscard]] constexpr int cellBit(int column, int row) {
    return row * kGridSize + column;
}

/// A sliding-car puzzle: the player car (exactly one, vertical) leaves through the bottom of its column.
class Puzzle {
public:
    /// Appends a piece; nothing is checked until problems() is asked.
    void addPiece(const Piece& piece) { m_pieces.push_back(piece); }
    /// All pieces, in the order they were added.
    [[nodiscard]] const std::vector<Piece>& pieces() const { return m_pieces; }
    /// Mutable access, for generators and tests that move pieces.
    [[nodiscard]] std::vector<Piece>& pieces() { return m_pieces; }
    /// Index of the player car, or -1 when there is none.
    [[nodiscard]] int playerIndex() const;
    /// Everything that makes the puzzle malformed, one sentence each; empty when it is well formed.
    [[nodiscard]] std::vector<std::string> problems() const;
    /// Whether the player car stands in the bottom row.
    [[nodiscard]] bool isSolved() const;
    /// Canonical text: 36 characters, rows from the top, each cell the type digit of its piece or '.'.
    /// Two puzzles with the same cars in the same places have the same text whatever their order.
    [[nodiscard]] std::string canonical() const;
    /// Occupancy mask of every piece (bits from cellBit).
    [[nodiscard]] std::uint64_t occupancy() const;

private:
    std::vector<Piece> m_pieces;
};

}  // namespace stagekit

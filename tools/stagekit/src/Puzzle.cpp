/*
 * Holds the geometry of the pieces and the rules for a well-formed board. Everything rests on
 * pieceCells(), which expands a piece from its lowest cell along its direction; validation, the
 * canonical text and the occupancy mask all go through it. The type alone decides length and
 * direction: 0 to 2 stand vertically, 3 and 4 lie horizontally, and 5 is a single fixed cell.
 */
#include "stagekit/Puzzle.h"

namespace stagekit {

bool isVerticalType(int type) {
    return type >= 0 && type <= 2;
}

int pieceLength(int type) {
    switch (type) {
        case 0:
        case 1:
        case 3:
            return 2;
        case 2:
        case 4:
            return 3;
        default:
            return 1;
    }
}

bool isMovableType(int type) {
    return type >= 0 && type <= 4;
}

std::vector<std::pair<int, int>> pieceCells(const Piece& piece) {
    std::vector<std::pair<int, int>> cells;
    const bool vertical = isVerticalType(piece.type);
    for (int k = 0; k < pieceLength(piece.type); ++k) {
        cells.emplace_back(piece.column + (vertical ? 0 : k), piece.row + (vertical ? k : 0));
    }
    return cells;
}

namespace {

bool onGrid(int column, int row) {
    return column >= 0 && column < kGridSize && row >= 0 && row < kGridSize;
}

}  // namespace

int Puzzle::playerIndex() const {
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        if (m_pieces[i].type == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Collects all complaints instead of stopping at the first; an empty result means well-formed.
// Pieces with an unknown type or off the grid are skipped before they can index the owner table.
std::vector<std::string> Puzzle::problems() const {
    std::vector<std::string> out;
    int players = 0;
    std::vector<int> owner(kGridSize * kGridSize, -1);
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        const Piece& p = m_pieces[i];
        const std::string name = "piece " + (p.label.empty() ? std::to_string(i) : p.label);
        if (p.type < 0 || p.type > 5) {
            out.push_back(name + ": unknown type " + std::to_string(p.type));
            continue;
        }
        if (p.type == 0) {
            ++players;
        }
        const auto cells = pieceCells(p);
        // Pieces are straight, so if both end cells are on the grid, those between are too.
        if (!onGrid(cells.front().first, cells.front().second) ||
            !onGrid(cells.back().first, cells.back().second)) {
            out.push_back(name + ": off the grid");
            continue;
        }
        for (const auto& [c, r] : cells) {
            int& cell = owner[static_cast<std::size_t>(cellBit(c, r))];
            if (cell >= 0) {
                const Piece& q = m_pieces[static_cast<std::size_t>(cell)];
                out.push_back(name + ": overlaps piece " +
                              (q.label.empty() ? std::to_string(cell) : q.label));
                // One overlap is reported per piece; the earlier piece keeps the cell.
                break;
            }
            cell = static_cast<int>(i);
        }
    }
    if (players != 1) {
        out.push_back("there must be exactly one player car, found " + std::to_string(players));
    }
    const int pi = playerIndex();
    if (players == 1) {
        const Piece& player = m_pieces[static_cast<std::size_t>(pi)];
        for (const Piece& p : m_pieces) {
            // Such a piece can never leave the player's column, so the board could not be solved.
            // With the player at row 3, a fixed piece at row 0 is reported, while a horizontal car
            // crossing there is not, as it may slide away.
            if (p.type != 0 && p.column == player.column && p.row < player.row &&
                (isVerticalType(p.type) || p.type == 5)) {
                out.push_back("piece " + p.label + ": stands below the player car in its column");
            }
        }
    }
    return out;
}

bool Puzzle::isSolved() const {
    const int pi = playerIndex();
    return pi >= 0 && m_pieces[static_cast<std::size_t>(pi)].row == 0;
}

// Depends only on where each type lies, not on labels, isBlock or piece order, so it can serve as
// a key for duplicates. Touching pieces of a type stay distinct, since the type fixes the length:
// four stacked 1s can only be two cars.
std::string Puzzle::canonical() const {
    std::string text(kGridSize * kGridSize, '.');
    for (const Piece& p : m_pieces) {
        for (const auto& [c, r] : pieceCells(p)) {
            if (onGrid(c, r)) {
                // The highest row is written first: column 3, row 0 lands at index 5 * 6 + 3 = 33.
                text[static_cast<std::size_t>((kGridSize - 1 - r) * kGridSize + c)] =
                    static_cast<char>('0' + p.type);
            }
        }
    }
    return text;
}

// Uses the same cellBit() numbering as the solver's masks.
std::uint64_t Puzzle::occupancy() const {
    std::uint64_t mask = 0;
    for (const Piece& p : m_pieces) {
        for (const auto& [c, r] : pieceCells(p)) {
            if (onGrid(c, r)) {
                mask |= std::uint64_t{1} << cellBit(c, r);
            }
        }
    }
    return mask;
}

}  // namespace stagekit

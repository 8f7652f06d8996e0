/*
 * Converts between a 36-character board string and a Puzzle, turning the board on the way:
 * notation row r becomes column 5 - r, and notation column c becomes row 5 - c. Horizontal cars in
 * the text are thus vertical in the puzzle, and the right edge of the text is row 0. Parsing
 * gathers the cells of each letter, checks their shape and then builds the pieces; formatting
 * applies the same turn backwards.
 */
#include "stagekit/Notation.h"

#include <map>
#include <vector>

namespace stagekit {

namespace {

constexpr int kCells = kGridSize * kGridSize;

bool isEmptyChar(char ch) {
    return ch == 'o' || ch == '.';
}

}  // namespace

// Checks only the text and the car shapes. A board that parses can still fail Puzzle::problems(),
// for instance with a wall between the primary car and row 0. On success error is left untouched.
std::optional<Puzzle> Notation::parse(const std::string& text, std::string& error) {
    if (text.size() != static_cast<std::size_t>(kCells)) {
        error = "a board string has 36 characters, this one has " + std::to_string(text.size());
        return std::nullopt;
    }
    std::map<char, std::vector<int>> cellsOf;
    Puzzle puzzle;
    for (int i = 0; i < kCells; ++i) {
        const char ch = text[static_cast<std::size_t>(i)];
        const int nRow = i / kGridSize;
        const int nColumn = i % kGridSize;
        if (isEmptyChar(ch)) {
            continue;
        }
        // Walls become one piece per cell, so neighbouring ones are not joined.
        if (ch == 'x') {
            Piece wall;
            wall.type = 5;
            wall.isBlock = true;
            wall.column = kGridSize - 1 - nRow;
            wall.row = kGridSize - 1 - nColumn;
            wall.label = "x";
            puzzle.addPiece(wall);
            continue;
        }
        if (ch < 'A' || ch > 'Z') {
            error = std::string("unexpected character '") + ch + "' at " + std::to_string(i);
            return std::nullopt;
        }
        // The scan runs upwards, so each list is sorted and its first cell is the top or left end
        // of the car.
        cellsOf[ch].push_back(i);
    }
    if (cellsOf.find('A') == cellsOf.end()) {
        error = "no primary car 'A'";
        return std::nullopt;
    }
    std::vector<Piece> cars;
    for (const auto& [letter, cells] : cellsOf) {
        const int len = static_cast<int>(cells.size());
        const int first = cells.front();
        // The length test also guards cells[1] for a letter that occurs once.
        const bool horizontal = len > 1 && cells[1] == first + 1;
        bool straight = len == 2 || len == 3;
        for (int k = 0; straight && k < len; ++k) {
            const int expected = first + k * (horizontal ? 1 : kGridSize);
            // The row comparison catches cars that wrap round the edge: cells 5 and 6 are
            // consecutive, but lie in rows 0 and 1.
            straight = cells[static_cast<std::size_t>(k)] == expected &&
                       (!horizontal || expected / kGridSize == first / kGridSize);
        }
        if (!straight) {
            error = std::string("car '") + letter + "' is not a straight line of 2 or 3 cells";
            return std::nullopt;
        }
        const int nRow = first / kGridSize;
        const int nColumn = first % kGridSize;
        Piece car;
        car.label = std::string(1, letter);
        if (horizontal) {
            // Turns into a vertical car; its lowest cell is the notation's rightmost one.
            car.type = letter == 'A' ? 0 : (len == 2 ? 1 : 2);
            car.column = kGridSize - 1 - nRow;
            car.row = kGridSize - 1 - (nColumn + len - 1);
        } else {
            if (letter == 'A') {
                error = "the primary car 'A' must be horizontal";
                return std::nullopt;
            }
            car.type = len == 2 ? 3 : 4;
            // A piece is anchored at its lowest column, which is the bottom cell in the text:
            // cells 0, 6 and 12 give column 5 - 2 = 3 and row 5.
            car.column = kGridSize - 1 - (nRow + len - 1);
            car.row = kGridSize - 1 - nColumn;
        }
        cars.push_back(car);
    }
    // Rebuilds the set with the player first, then the other cars by letter, then the walls. The
    // column check below and the generator's mutation both expect the player at index 0.
    Puzzle ordered;
    for (const Piece& car : cars) {
        if (car.type == 0) {
            ordered.addPiece(car);
        }
    }
    for (const Piece& car : cars) {
        if (car.type != 0) {
            ordered.addPiece(car);
        }
    }
    for (const Piece& wall : puzzle.pieces()) {
        ordered.addPiece(wall);
    }
    if (ordered.pieces().front().column != 3) {
        error = "the primary car 'A' must be in the third row";
        return std::nullopt;
    }
    return ordered;
}

// Letters are given out afresh in piece order, so labels from a parsed string are not kept. Cars
// that don't overlap number at most 18 on 36 cells, so the letters end at R. Pieces must lie on
// the grid, since the index is not checked.
std::string Notation::format(const Puzzle& puzzle) {
    std::string text(kCells, 'o');
    char next = 'B';
    const int player = puzzle.playerIndex();
    for (std::size_t i = 0; i < puzzle.pieces().size(); ++i) {
        const Piece& p = puzzle.pieces()[i];
        char letter = 'x';
        if (static_cast<int>(i) == player) {
            letter = 'A';
        } else if (isMovableType(p.type)) {
            letter = next++;
        }
        // Example: a player at column 3, row 4 covers rows 4 and 5, which become text cells 13 and
        // 12.
        for (const auto& [column, row] : pieceCells(p)) {
            const int nRow = kGridSize - 1 - column;
            const int nColumn = kGridSize - 1 - row;
            text[static_cast<std::size_t>(nRow * kGridSize + nColumn)] = letter;
        }
    }
    return text;
}

}  // namespace stagekit

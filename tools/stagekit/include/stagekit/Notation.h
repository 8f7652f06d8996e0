#pragma once

#include <optional>
#include <string>

#include "stagekit/Puzzle.h"

namespace stagekit {

/// The 36-character notation of public puzzle collections: rows from the top, 'o' or '.' empty, 'x' a
/// wall cell, 'A' the primary car (horizontal, third row, leaving on the right), other letters cars.
/// Our puzzles are the same turned a quarter clockwise: notation (row, column) from the top-left is our
/// (column 5 - row, row 5 - column from the bottom), so the exit lands below column 3.
class Notation {
public:
    /// Parses and rotates; on failure returns nothing and sets error to one sentence.
    [[nodiscard]] static std::optional<Puzzle> parse(const std::string& text, std::string& error);
    /// The notation of a puzzle (rotated back), letters given in piece order: the player 'A', then 'B'...
    /// Walls and pieces of type 5 are 'x'.
    [[nodiscard]] static std::string format(const Puzzle& puzzle);
    /// Converts a delta of ours to the notation's sign (right and down positive) for the same piece.
    [[nodiscard]] static int toNotationDelta(int ourDelta) { return -ourDelta; }
};

}  // namespace stagekit

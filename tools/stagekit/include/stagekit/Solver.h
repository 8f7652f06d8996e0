#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "stagekit/Puzzle.h"

namespace stagekit {

class StateTable;

/// One slide: the piece's index in Puzzle::pieces() and the signed number of cells along its axis
/// (positive up for vertical cars, right for horizontal ones).
struct Move {
    int piece = 0;  ///< index into Puzzle::pieces()
    int delta = 0;  ///< cells, never 0
    bool operator==(const Move& other) const { return piece == other.piece && delta == other.delta; }
};

/// What an optimal solve found.
struct Solution {
    bool isSolvable = false;  ///< false when no solved position is reachable
    std::vector<Move> moves;  ///< an optimal sequence; empty when already solved or unsolvable
    std::size_t states = 0;   ///< positions discovered by the search
};

/// The whole component of positions reachable from a start, with every position's optimal count.
struct Cluster {
    std::vector<std::uint64_t> states;  ///< packed positions, in discovery order (start first)
    std::vector<int> distance;          ///< optimal move count of each state; -1 when unsolvable
    int maxDistance = -1;               ///< largest distance; -1 when no state is solvable
    std::size_t farthest = 0;           ///< index of the first state at maxDistance
    bool isTruncated = false;           ///< the state cap was hit; distances are not valid then
    std::vector<bool> pieceMoves;       ///< per piece of the puzzle: it takes more than one place somewhere
};

/// Breadth-first search over packed positions (3 bits per movable piece).
/// A position is solved when the player car stands in the bottom row; its final slide counts as a move.
class Solver {
public:
    /// Prepares the search for a well-formed puzzle (asserts Puzzle::problems() is empty).
    explicit Solver(const Puzzle& puzzle);
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    /// Optimal solution from the puzzle's own position.
    [[nodiscard]] Solution solve();
    /// Every position reachable from the puzzle's own, up to maxStates (then isTruncated is set).
    [[nodiscard]] Cluster explore(std::size_t maxStates);
    /// The puzzle's own position, packed.
    [[nodiscard]] std::uint64_t startState() const { return m_start; }
    /// The puzzle with its pieces placed as in a packed state.
    [[nodiscard]] Puzzle decode(std::uint64_t state) const;
    /// Applies one move to a packed state (the move must be legal).
    [[nodiscard]] std::uint64_t apply(std::uint64_t state, const Move& move) const;

private:
    struct Lane {
        int piece;                         // index in the puzzle
        int maxPosition;                   // last position along the axis
        std::vector<std::uint64_t> masks;  // occupancy at each position
    };

    template <typename Visit>
    void forEachNeighbour(std::uint64_t state, Visit&& visit) const;
    [[nodiscard]] bool isSolvedState(std::uint64_t state) const;
    [[nodiscard]] int positionOf(std::uint64_t state, std::size_t lane) const;

    Puzzle m_puzzle;
    std::vector<Lane> m_lanes;
    std::uint64_t m_fixed = 0;
    std::uint64_t m_start = 0;
    std::size_t m_playerLane = 0;
    std::unique_ptr<StateTable> m_table;
};

}  // namespace stagekit

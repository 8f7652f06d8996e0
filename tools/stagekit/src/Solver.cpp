/*
 * Explores the positions of a puzzle by breadth-first search, with a whole board packed into one
 * 64-bit number. The constructor gives each movable car a lane: three bits for its position along
 * its line, plus a ready-made cell mask for each position. Both searches get their successors from
 * forEachNeighbour() and clear and refill the same StateTable, so neither can rely on what the
 * other left there. One slide counts as one move, whatever its length.
 */
#include "stagekit/Solver.h"

#include <cassert>

#include "StateTable.h"

namespace stagekit {

namespace {

constexpr int kBitsPerLane = 3;
constexpr std::uint64_t kLaneMask = 7;

}  // namespace

Solver::Solver(const Puzzle& puzzle) : m_puzzle(puzzle), m_table(std::make_unique<StateTable>()) {
    assert(puzzle.problems().empty() && "Solver needs a well-formed puzzle");
    const auto& pieces = puzzle.pieces();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        const int len = pieceLength(p.type);
        if (!isMovableType(p.type)) {
            // Fixed pieces get no lane, so lane numbers and piece indices can differ; Lane::piece
            // leads back to the piece.
            m_fixed |= std::uint64_t{1} << cellBit(p.column, p.row);
            continue;
        }
        const bool vertical = isVerticalType(p.type);
        // The anchor can go from 0 to the grid size minus the length: 0 to 4 for a two-cell car on
        // a grid of 6, which fits in three bits.
        Lane lane{static_cast<int>(i), kGridSize - len, {}};
        for (int pos = 0; pos <= lane.maxPosition; ++pos) {
            Piece at = p;
            (vertical ? at.row : at.column) = pos;
            std::uint64_t mask = 0;
            for (const auto& [c, r] : pieceCells(at)) {
                mask |= std::uint64_t{1} << cellBit(c, r);
            }
            lane.masks.push_back(mask);
        }
        const std::uint64_t position = static_cast<std::uint64_t>(vertical ? p.row : p.column);
        // Lane 0 takes the lowest bits: positions 4 and 2 in lanes 0 and 1 pack to 4 + 2 * 8 = 20.
        m_start |= position << (kBitsPerLane * m_lanes.size());
        if (p.type == 0) {
            m_playerLane = m_lanes.size();
        }
        m_lanes.push_back(std::move(lane));
    }
    // Up to 21 lanes fit, using 63 bits.
    assert(m_lanes.size() * kBitsPerLane <= 64 && "too many cars to pack");
}

// Defined here because unique_ptr needs the complete StateTable to destroy it.
Solver::~Solver() = default;

int Solver::positionOf(std::uint64_t state, std::size_t lane) const {
    return static_cast<int>((state >> (kBitsPerLane * lane)) & kLaneMask);
}

bool Solver::isSolvedState(std::uint64_t state) const {
    return positionOf(state, m_playerLane) == 0;
}

template <typename Visit>
void Solver::forEachNeighbour(std::uint64_t state, Visit&& visit) const {
    std::uint64_t occupied = m_fixed;
    for (std::size_t i = 0; i < m_lanes.size(); ++i) {
        occupied |= m_lanes[i].masks[static_cast<std::size_t>(positionOf(state, i))];
    }
    for (std::size_t i = 0; i < m_lanes.size(); ++i) {
        const Lane& lane = m_lanes[i];
        const int pos = positionOf(state, i);
        // Takes out the car's own cells, otherwise a slide of one cell would collide with the
        // place it is leaving. This works because cars in a valid state never overlap.
        const std::uint64_t others = occupied & ~lane.masks[static_cast<std::size_t>(pos)];
        const std::uint64_t cleared = state & ~(kLaneMask << (kBitsPerLane * i));
        for (int step = -1; step <= 1; step += 2) {
            for (int next = pos + step; next >= 0 && next <= lane.maxPosition; next += step) {
                // A blocked position ends the slide in that direction, as cars can't jump. Going
                // one cell at a time also means the cells in between have been tested.
                if (lane.masks[static_cast<std::size_t>(next)] & others) {
                    break;
                }
                visit(cleared | (static_cast<std::uint64_t>(next) << (kBitsPerLane * i)),
                      Move{lane.piece, next - pos});
            }
        }
    }
}

Solution Solver::solve() {
    Solution result;
    if (isSolvedState(m_start)) {
        result.isSolvable = true;
        result.states = 1;
        return result;
    }
    // The three lists run in parallel: entry i holds a state, the index of the state it came from
    // and the move that led to it.
    std::vector<std::uint64_t> states{m_start};
    std::vector<std::uint32_t> parent{0};
    std::vector<Move> via{Move{}};
    m_table->clear();
    m_table->insert(m_start);
    std::int64_t goal = -1;
    for (std::size_t head = 0; head < states.size() && goal < 0; ++head) {
        forEachNeighbour(states[head], [&](std::uint64_t next, const Move& move) {
            // Once a goal is known, the remaining neighbours are ignored. States come in order of
            // distance, so the first solved one gives a shortest solution.
            if (goal >= 0 || !m_table->insert(next)) {
                return;
            }
            states.push_back(next);
            parent.push_back(static_cast<std::uint32_t>(head));
            via.push_back(move);
            if (isSolvedState(next)) {
                goal = static_cast<std::int64_t>(states.size() - 1);
            }
        });
    }
    result.states = states.size();
    if (goal < 0) {
        return result;
    }
    result.isSolvable = true;
    for (std::size_t at = static_cast<std::size_t>(goal); at != 0; at = parent[at]) {
        // The walk goes from the goal back to the start, so each move is put in front of the later
        // ones.
        result.moves.insert(result.moves.begin(), via[at]);
    }
    return result;
}

// Works in two passes: the first gathers all states reachable from the start, the second searches
// outwards from the solved ones to get each state's distance to the nearest solution.
Cluster Solver::explore(std::size_t maxStates) {
    Cluster cluster;
    cluster.states.push_back(m_start);
    m_table->clear();
    m_table->insert(m_start);
    for (std::size_t head = 0; head < cluster.states.size(); ++head) {
        forEachNeighbour(cluster.states[head], [&](std::uint64_t next, const Move&) {
            // The size test comes first so that a state enters the table only when it is also
            // appended to the list. That keeps table indices equal to list indices, which the
            // second pass needs. Truncation is set only when a new state turns up at the limit, so
            // a cluster of exactly maxStates states still counts as complete.
            if (cluster.states.size() < maxStates && m_table->insert(next)) {
                cluster.states.push_back(next);
            } else if (cluster.states.size() >= maxStates && m_table->find(next) < 0) {
                cluster.isTruncated = true;
            }
        });
        if (cluster.isTruncated) {
            break;
        }
    }
    cluster.pieceMoves.assign(m_puzzle.pieces().size(), false);
    for (std::size_t i = 0; i < m_lanes.size(); ++i) {
        const int first = positionOf(m_start, i);
        for (std::uint64_t s : cluster.states) {
            // Comparing with the start is enough: a car that moves anywhere in the cluster has
            // some state where its position differs.
            if (positionOf(s, i) != first) {
                cluster.pieceMoves[static_cast<std::size_t>(m_lanes[i].piece)] = true;
                break;
            }
        }
    }
    // The distance pass needs a complete cluster, or find() could return a negative index for a
    // neighbour that was not stored.
    if (cluster.isTruncated) {
        return cluster;
    }
    cluster.distance.assign(cluster.states.size(), -1);
    std::vector<std::uint32_t> queue;
    // Slides can be undone, so searching from all solved states at once over the same neighbours
    // gives correct distances. Without a solved state the queue stays empty and maxDistance keeps
    // its initial value.
    for (std::size_t i = 0; i < cluster.states.size(); ++i) {
        if (isSolvedState(cluster.states[i])) {
            cluster.distance[i] = 0;
            queue.push_back(static_cast<std::uint32_t>(i));
        }
    }
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::uint32_t at = queue[head];
        const int d = cluster.distance[at];
        // The strict comparison keeps the first of several equally distant states.
        if (d > cluster.maxDistance) {
            cluster.maxDistance = d;
            cluster.farthest = at;
        }
        forEachNeighbour(cluster.states[at], [&](std::uint64_t next, const Move&) {
            const auto index = static_cast<std::size_t>(m_table->find(next));
            if (cluster.distance[index] < 0) {
                cluster.distance[index] = d + 1;
                queue.push_back(static_cast<std::uint32_t>(index));
            }
        });
    }
    return cluster;
}

Puzzle Solver::decode(std::uint64_t state) const {
    Puzzle out = m_puzzle;
    for (std::size_t i = 0; i < m_lanes.size(); ++i) {
        // Only the coordinate along the car's direction is replaced; everything else comes from
        // the original puzzle.
        Piece& p = out.pieces()[static_cast<std::size_t>(m_lanes[i].piece)];
        (isVerticalType(p.type) ? p.row : p.column) = positionOf(state, i);
    }
    return out;
}

// Does not check that the way is free or the target in range, so the move must be legal in this
// state. From state 20, a delta of -2 on lane 1 clears its bits and gives 4.
std::uint64_t Solver::apply(std::uint64_t state, const Move& move) const {
    for (std::size_t i = 0; i < m_lanes.size(); ++i) {
        if (m_lanes[i].piece == move.piece) {
            const auto next = static_cast<std::uint64_t>(positionOf(state, i) + move.delta);
            return (state & ~(kLaneMask << (kBitsPerLane * i))) | (next << (kBitsPerLane * i));
        }
    }
    assert(false && "move of a piece that cannot move");
    return state;
}

}  // namespace stagekit

#include "stagekit/StageSet.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "stagekit/Notation.h"
#include "stagekit/StageDistance.h"
#include "stagekit/StageWriter.h"

namespace stagekit {

namespace {

// Puzzles whose type grids differ in fewer cells than this look alike to a player.
constexpr int kAlikeCells = 8;
// How far from the ramp a stage may stray to avoid looking like another.
constexpr int kSlackMoves = 2;

int differingCells(const std::string& a, const std::string& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        n += a[i] != b[i] ? 1 : 0;
    }
    return n;
}

// The stages chosen so far, and whether another would be distinct from all of them.
class DistinctSet {
public:
    explicit DistinctSet(int threshold) : m_threshold(threshold) {}

    // Solves the candidate only once it is far enough from every start.
    bool fits(const Puzzle& puzzle) {
        const std::string start = cellClasses(puzzle);
        if (m_starts.count(start) != 0 || m_onPaths.count(start) != 0) {
            return false;
        }
        for (const std::string& other : m_order) {
            if (cellDistance(start, other) < m_threshold) {
                return false;
            }
        }
        m_candidate = stageShape(puzzle);
        return std::none_of(m_candidate.path.begin(), m_candidate.path.end(),
                            [&](const std::string& cells) { return m_starts.count(cells) != 0; });
    }

    // Adds the puzzle last passed to fits.
    void addCandidate() {
        m_starts.insert(m_candidate.start);
        m_order.push_back(m_candidate.start);
        m_onPaths.insert(m_candidate.path.begin(), m_candidate.path.end());
    }

private:
    int m_threshold;
    std::set<std::string> m_starts;
    std::set<std::string> m_onPaths;
    std::vector<std::string> m_order;
    StageShape m_candidate;
};

Puzzle parsed(const std::string& board) {
    std::string error;
    return Notation::parse(board, error).value_or(Puzzle{});
}

}  // namespace

std::vector<FoundPuzzle> StageSet::readPool(std::istream& in) {
    std::vector<FoundPuzzle> pool;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        FoundPuzzle p;
        if (!(fields >> p.moves >> p.board >> p.pieces)) {
            continue;
        }
        std::string error;
        const auto puzzle = Notation::parse(p.board, error);
        if (!puzzle) {
            continue;
        }
        p.canonical = puzzle->canonical();
        pool.push_back(std::move(p));
    }
    return pool;
}

std::vector<StageEntry> StageSet::choose(std::vector<FoundPuzzle> pool, int count) {
    std::set<std::string> seen;
    std::vector<FoundPuzzle> unique;
    for (FoundPuzzle& p : pool) {
        if (seen.insert(p.canonical).second) {
            unique.push_back(std::move(p));
        }
    }
    std::vector<StageEntry> entries;
    if (unique.empty() || count <= 0) {
        return entries;
    }
    int lowest = unique.front().moves;
    int highest = lowest;
    for (const FoundPuzzle& p : unique) {
        lowest = std::min(lowest, p.moves);
        highest = std::max(highest, p.moves);
    }
    std::map<int, std::vector<std::size_t>> byMoves;
    for (std::size_t i = 0; i < unique.size(); ++i) {
        byMoves[unique[i].moves].push_back(i);
    }
    std::vector<bool> used(unique.size(), false);
    std::vector<std::size_t> chosen;
    auto isAlike = [&](std::size_t i) {
        for (std::size_t k : chosen) {
            if (differingCells(unique[i].canonical, unique[k].canonical) < kAlikeCells) {
                return true;
            }
        }
        return false;
    };
    // Nearest move count to the target first; an unlike puzzle within kSlackMoves beats an alike one.
    auto pick = [&](int target, bool allowAlike) -> std::size_t {
        for (int offset = 0; offset <= (allowAlike ? highest - lowest : kSlackMoves); ++offset) {
            for (int moves : {target - offset, target + offset}) {
                const auto bucket = byMoves.find(moves);
                if (bucket == byMoves.end()) {
                    continue;
                }
                for (std::size_t i : bucket->second) {
                    if (!used[i] && (allowAlike || !isAlike(i))) {
                        return i;
                    }
                }
            }
        }
        return unique.size();
    };
    for (int s = 0; s < count; ++s) {
        const double t =
            count == 1 ? highest : lowest + (highest - lowest) * static_cast<double>(s) / (count - 1);
        const int target = static_cast<int>(std::lround(t));
        std::size_t best = pick(target, false);
        if (best == unique.size()) {
            best = pick(target, true);
        }
        if (best == unique.size()) {
            break;
        }
        used[best] = true;
        chosen.push_back(best);
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [&](std::size_t a, std::size_t b) { return unique[a].moves < unique[b].moves; });
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const FoundPuzzle& p = unique[chosen[i]];
        entries.push_back({static_cast<int>(i) + 1, p.moves, p.board});
    }
    return entries;
}

RefillResult StageSet::refill(const std::vector<StageEntry>& base, std::vector<FoundPuzzle> pool,
                              int threshold) {
    RefillResult result;
    DistinctSet chosen(threshold);
    std::vector<StageEntry>& kept = result.entries;
    std::vector<int> floors;
    std::vector<StageEntry> hardestFirst = base;
    std::stable_sort(hardestFirst.begin(), hardestFirst.end(),
                     [](const StageEntry& a, const StageEntry& b) { return a.moves > b.moves; });
    for (const StageEntry& entry : hardestFirst) {
        if (chosen.fits(parsed(entry.board))) {
            chosen.addCandidate();
            kept.push_back(entry);
        } else {
            floors.push_back(entry.moves);
            result.replaced.push_back(entry.stage);
        }
    }
    std::stable_sort(pool.begin(), pool.end(),
                     [](const FoundPuzzle& a, const FoundPuzzle& b) { return a.moves < b.moves; });
    std::vector<bool> used(pool.size(), false);
    const auto take = [&](std::size_t index) {
        if (used[index] || !chosen.fits(parsed(pool[index].board))) {
            return false;
        }
        chosen.addCandidate();
        used[index] = true;
        kept.push_back({0, pool[index].moves, pool[index].board});
        return true;
    };
    // The hardest gaps first, each with the easiest puzzle that is hard enough.
    std::vector<int> unmet;
    for (int floor : floors) {
        auto index = static_cast<std::size_t>(
            std::lower_bound(pool.begin(), pool.end(), floor,
                             [](const FoundPuzzle& p, int moves) { return p.moves < moves; }) -
            pool.begin());
        while (index < pool.size() && !take(index)) {
            ++index;
        }
        if (index == pool.size()) {
            unmet.push_back(floor);
        }
    }
    // Then each gap left with the hardest distinct puzzle there is.
    for (int floor : unmet) {
        for (std::size_t index = pool.size(); index-- > 0;) {
            if (take(index)) {
                result.shortfalls.emplace_back(floor, pool[index].moves);
                break;
            }
        }
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const StageEntry& a, const StageEntry& b) { return a.moves < b.moves; });
    for (std::size_t i = 0; i < kept.size(); ++i) {
        kept[i].stage = static_cast<int>(i) + 1;
    }
    return result;
}

Puzzle StageSet::puzzleFor(const StageEntry& entry) {
    std::string error;
    Puzzle puzzle = Notation::parse(entry.board, error).value_or(Puzzle{});
    int fixed = 0;
    for (Piece& p : puzzle.pieces()) {
        if (p.type == 5) {
            p.isBlock = (entry.stage + fixed++) % 2 == 0;
        }
    }
    return puzzle;
}

bool StageSet::writeAll(const std::vector<StageEntry>& entries, const std::string& folder,
                        std::string& error) {
    for (const StageEntry& entry : entries) {
        Puzzle puzzle = puzzleFor(entry);
        const TmxMap stage = StageWriter::stageMap(puzzle);
        const TmxMap hint = StageWriter::hintMap(StageWriter::solvedPosition(puzzle));
        for (const auto& [name, map] : {std::make_pair(StageWriter::stageFileName(entry.stage), &stage),
                                        std::make_pair(StageWriter::hintFileName(entry.stage), &hint)}) {
            if (!TmxFile::save(*map, folder + "/" + name)) {
                error = folder + "/" + name + ": cannot be written";
                return false;
            }
        }
    }
    std::ofstream out(folder + "/STAGES.md", std::ios::binary);
    out << summary(entries);
    if (!out) {
        error = folder + "/STAGES.md: cannot be written";
        return false;
    }
    return true;
}

std::string StageSet::summary(const std::vector<StageEntry>& entries) {
    std::ostringstream out;
    out << "# Stages\n\n"
        << "Generated by `scripts/make-stages` (do not edit). Moves: the optimal move count, the player "
           "car's\n"
        << "final slide into the bottom row included; the game's counter, which stops at the clear, shows "
           "one\n"
        << "less for a stage played optimally. Types: pieces of type 1 to 5 (5: type-5 enemies and visible\n"
        << "blocks). Board: the stage in the common 36-character notation (exit on the right of the third "
           "row).\n\n";
    std::map<int, int> histogram;
    std::vector<StageShape> shapes;
    int fortyAndMore = 0;
    for (const StageEntry& e : entries) {
        ++histogram[e.moves];
        fortyAndMore += e.moves >= 40 ? 1 : 0;
        shapes.push_back(stageShape(puzzleFor(e)));
    }
    const SetReport set = compareSet(shapes);
    const auto closest = std::min_element(set.nearest.begin(), set.nearest.end());
    out << "## Ramp\n\n"
        << "- Stages with 40 moves or more: " << fortyAndMore << "\n"
        << "- The last stage: " << (entries.empty() ? 0 : entries.back().moves) << " moves\n"
        << "- Nearest two stages: " << (closest == set.nearest.end() ? -1 : *closest)
        << " cells apart (cells compared as player, car up and down, car left and right; walls as empty)\n"
        << "- Pairs fewer than " << kDistinctCells << " cells apart: " << set.nearPairs.size()
        << "; stages that are the tail of another's solution: " << set.tails.size() << "\n\n";
    out << "## Move counts\n\n| Moves | Stages |\n|---|---|\n";
    for (const auto& [moves, n] : histogram) {
        out << "| " << moves << " | " << n << " |\n";
    }
    out << "\n## Stages\n\nNearest: cells to the nearest other stage.\n\n"
        << "| Stage | Moves | Types 1/2/3/4/5 | Nearest | Board |\n|---|---|---|---|---|\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const StageEntry& e = entries[i];
        const Puzzle puzzle = puzzleFor(e);
        int types[6] = {0, 0, 0, 0, 0, 0};
        for (const Piece& p : puzzle.pieces()) {
            ++types[p.type];
        }
        out << "| " << e.stage << " | " << e.moves << " | " << types[1] << "/" << types[2] << "/" << types[3]
            << "/" << types[4] << "/" << types[5] << " | " << set.nearest[i] << " | `" << e.board << "` |\n";
    }
    return out.str();
}

}  // namespace stagekit

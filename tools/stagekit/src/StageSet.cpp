#include "stagekit/StageSet.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "stagekit/Notation.h"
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
    for (const StageEntry& e : entries) {
        ++histogram[e.moves];
    }
    out << "## Move counts\n\n| Moves | Stages |\n|---|---|\n";
    for (const auto& [moves, n] : histogram) {
        out << "| " << moves << " | " << n << " |\n";
    }
    out << "\n## Stages\n\n| Stage | Moves | Types 1/2/3/4/5 | Board |\n|---|---|---|---|\n";
    for (const StageEntry& e : entries) {
        const Puzzle puzzle = puzzleFor(e);
        int types[6] = {0, 0, 0, 0, 0, 0};
        for (const Piece& p : puzzle.pieces()) {
            ++types[p.type];
        }
        out << "| " << e.stage << " | " << e.moves << " | " << types[1] << "/" << types[2] << "/" << types[3]
            << "/" << types[4] << "/" << types[5] << " | `" << e.board << "` |\n";
    }
    return out.str();
}

}  // namespace stagekit

/*
 * Runs the tool's command line: runCommand picks a handler by the first word, and the handler
 * sorts the other words into options and positional words, checks them, does the work and returns
 * the exit status. Stage files come in through TmxFile and StageCheck, boards through Notation and
 * pools through StageSet; sets are then compared as the strings cellClasses gives. Results go to
 * `out` and complaints to `err`. Status 0 is success, 2 covers wrong usage, and 1 covers negative
 * findings such as an unsolvable board. Handlers share no state that changes, just constant
 * tables.
 */
#include "stagekit/Commands.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "stagekit/BodyFiles.h"
#include "stagekit/Generator.h"
#include "stagekit/Notation.h"
#include "stagekit/Solver.h"
#include "stagekit/StageCheck.h"
#include "stagekit/StageDistance.h"
#include "stagekit/StageRenderer.h"
#include "stagekit/StageSet.h"
#include "stagekit/StageWriter.h"

namespace stagekit {

namespace {

// Goes to `out` when help is asked for and to `err` when arguments are wrong. A new command needs
// an entry here, one in commandHelp and one in runCommand's table.
const char* const kUsage =
    "usage: stagekit solve FILE.tmx | solve --board STRING\n"
    "       stagekit check [--distance N] FILE.tmx...\n"
    "       stagekit generate --seed N [--iterations N] [--min-moves N] [--pieces MIN-MAX]\n"
    "                         [--restart-after N] [--max-states N] [--from BOARD] [--avoid DIR]\n"
    "                         [--out POOL]\n"
    "       stagekit write --board STRING --stage N [--out DIR]\n"
    "       stagekit hint FILE.tmx...\n"
    "       stagekit stages --out DIR [--count N] [--keep DIR] [--distance N] [--min-moves N]\n"
    "                       [--first N] [--avoid DIR] POOL...\n"
    "       stagekit bodies --out DIR\n"
    "       stagekit render FILE.tmx OUT.png [--set DIR]\n"
    "       stagekit help [COMMAND]\n";

// What each command does, for `stagekit help COMMAND`.
const std::map<std::string, std::string>& commandHelp() {
    // Built on the first call and kept until the program ends, so callers may hold iterators and
    // references into it.
    static const std::map<std::string, std::string> help = {
        {"solve",
         "stagekit solve FILE.tmx | solve --board STRING\n"
         "  Solves a stage file or a board in the 36-character notation and prints one JSON object:\n"
         "  moves (the optimal count, the player car's final slide into the bottom row included),\n"
         "  counter (what the game's move counter shows after an optimal play: one less, since it stops\n"
         "  at the clear), solution (piece and delta of each slide: cells along the car's axis, up or\n"
         "  right positive) and states (positions searched). Exit 1 when unsolvable, 2 when malformed.\n"},
        {"check",
         "stagekit check [--distance N] FILE.tmx...\n"
         "  Checks each stage the way the board reads it and prints its optimal count, or every problem\n"
         "  with its object id. Given several stages it also compares them: every pair fewer than N\n"
         "  cells apart (default 6; the 36 cells compared as player, car up and down, car left and\n"
         "  right, walls as empty) and every stage that starts on another's optimal solution (its tail).\n"
         "  A stage without a hint file beside it (hint_ and its name), or whose hint no longer shows\n"
         "  it solved, gets a warning. Exit 1 on any problem, near pair or tail.\n"},
        {"hint",
         "stagekit hint FILE.tmx...\n"
         "  Writes the hint file of each good stage beside it (hint_ and its name): the stage's\n"
         "  position after an optimal solution, as the hint button shows it. Exit 1 when a stage has\n"
         "  problems (nothing is written for it).\n"},
        {"generate",
         "stagekit generate --seed N [--iterations N] [--min-moves N] [--pieces MIN-MAX]\n"
         "                  [--restart-after N] [--max-states N] [--from BOARD] [--avoid DIR] [--out POOL]\n"
         "  Hill-climbs over piece sets and writes the hardest position of each set found, lines\n"
         "  \"MOVES BOARD PIECES\". Equal seeds and options give equal pools. --from climbs from (and\n"
         "  restarts at) a board instead of random sets; --avoid DIR scores sets whose hardest position\n"
         "  lies fewer than 6 cells from a stage of DIR as worthless, to find new ones.\n"},
        {"write",
         "stagekit write --board STRING --stage N [--out DIR]\n"
         "  Writes stage_NNN.tmx and hint_stage_NNN.tmx of a board in the notation.\n"},
        {"stages",
         "stagekit stages --out DIR [--count N] [--keep DIR] [--distance N] [--min-moves N]\n"
         "                [--first N] [--avoid DIR] POOL...\n"
         "  Writes the ramp of N stages (default 200), their hints and STAGES.md. With --keep the\n"
         "  stages of that folder stay where they are distinct (hardest first) and each other one is\n"
         "  replaced by a pool puzzle at least as hard; without it the ramp is chosen from the pools.\n"
         "  Every pair ends at least --distance cells apart (default 6) and none a tail of another.\n"
         "  --min-moves leaves out the pool puzzles of fewer moves; --first numbers the stages from N\n"
         "  (default 1); --avoid DIR leaves out the pool puzzles fewer than --distance cells from a\n"
         "  stage of DIR. Together they make stages to add to a set without touching it:\n"
         "    stagekit stages --out NEW --count 10 --first 201 --min-moves 40 --avoid assets/stages POOL\n"},
        {"bodies",
         "stagekit bodies --out DIR\n"
         "  Writes the six body files of the cars and the player.\n"},
        {"render",
         "stagekit render FILE.tmx OUT.png [--set DIR]\n"
         "  Draws a schematic picture of a stage or hint. With --set the nearest stage of that folder\n"
         "  is named along the top with its distance in cells, and the cells that differ are outlined.\n"},
        {"help",
         "stagekit help [COMMAND]\n"
         "  Lists the commands, or tells what one does (also: stagekit COMMAND --help).\n"},
    };
    return help;
}

// args[0] is the word that led here and is not looked at; args[1], when present, names the
// command. runCommand also calls this with a pair it builds itself, to serve `COMMAND --help`.
int helpCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2) {
        out << kUsage << "Run 'stagekit help COMMAND' for what a command does.\n";
        return 0;
    }
    // Comparing this iterator with end() from a second call is valid because both calls return the
    // same static map.
    const auto help = commandHelp().find(args[1]);
    if (help == commandHelp().end()) {
        err << "stagekit: no command '" << args[1] << "'\n" << kUsage;
        return 2;
    }
    out << help->second;
    return 0;
}

// Options of the form --name value after the command word.
std::map<std::string, std::string> parseOptions(const std::vector<std::string>& args, std::size_t from,
                                                std::vector<std::string>& positional) {
    // With from = 1, the words check --distance 4 a.tmx give options {distance: 4} and positional
    // {a.tmx}. A repeated option keeps its last value, since each assignment overwrites the one
    // before.
    std::map<std::string, std::string> options;
    for (std::size_t i = from; i < args.size(); ++i) {
        // An option takes the next word as its value whatever that word looks like; there are no
        // options without a value. A "--name" that ends the line has no value to take and lands
        // among the positional words.
        if (args[i].rfind("--", 0) == 0 && i + 1 < args.size()) {
            options[args[i].substr(2)] = args[i + 1];
            ++i;
        } else {
            positional.push_back(args[i]);
        }
    }
    return options;
}

// The largest --iterations, --min-moves and --restart-after.
constexpr long long kMaxGeneratorNumber = 1000000000;

// Whole decimal numbers only; value is left alone when text is not one.
bool readNumber(const std::string& text, long long& value) {
    // std::stoll throws when there are no digits and when the number does not fit a long long;
    // both exceptions derive from std::exception, so both end as false below.
    try {
        std::size_t used = 0;
        const long long parsed = std::stoll(text, &used);
        // stoll stops at the first character it cannot use and still succeeds, so the whole text
        // must have been consumed: "12x" uses 2 of 3 characters and is refused.
        if (used == text.size()) {
            value = parsed;
            return true;
        }
    } catch (const std::exception&) {
    }
    return false;
}

// An optional numeric option: value keeps its default when the option is absent.
bool numberOption(const std::map<std::string, std::string>& options, const char* name, long long& value) {
    // An absent option counts as success, so callers see false just for text that is not a number.
    // The range is theirs to check afterwards.
    const auto it = options.find(name);
    return it == options.end() || readNumber(it->second, value);
}

// Shared end of both forms of `solve`. The return value is the exit status: 2 for a malformed
// puzzle, 1 for an unsolvable one, 0 once the JSON line is out. `what` names the input in the
// messages.
int printSolution(const Puzzle& puzzle, bool labelsAreNumbers, const std::string& what, std::ostream& out,
                  std::ostream& err) {
    // Comes before the solver runs, so a malformed puzzle is reported with its reasons and status
    // 2 instead of being searched and called unsolvable.
    const auto problems = puzzle.problems();
    if (!problems.empty()) {
        for (const auto& problem : problems) {
            err << what << ": " << problem << "\n";
        }
        return 2;
    }
    Solver solver(puzzle);
    const Solution solution = solver.solve();
    if (!solution.isSolvable) {
        err << what << ": unsolvable, no solved position among " << solution.states
            << " reachable positions\n";
        return 1;
    }
    nlohmann::json steps = nlohmann::json::array();
    // A move names its piece by index into the puzzle's piece list, so the label has to be looked
    // up in the same puzzle that was solved.
    for (const Move& move : solution.moves) {
        const std::string& label = puzzle.pieces()[static_cast<std::size_t>(move.piece)].label;
        nlohmann::json id = label;
        // Labels read from a stage file are object ids and go out as JSON numbers; those of a
        // board in the notation stay strings.
        if (labelsAreNumbers) {
            long long number = 0;
            readNumber(label, number);
            id = number;
        }
        steps.push_back({{"piece", id}, {"delta", move.delta}});
    }
    // The game's counter stops at the clear, before the player car's final slide is counted.
    const std::size_t counter = solution.moves.empty() ? 0 : solution.moves.size() - 1;
    // An optimal solution of 12 slides gives moves 12 and counter 11; a board that is solved
    // already gives 0 for both. nlohmann::json keeps the keys of an object sorted, so they are
    // printed in alphabetical order, not in the order written here.
    nlohmann::json result = {{"moves", solution.moves.size()},
                             {"counter", counter},
                             {"note", "the game's counter shows " + std::to_string(counter) +
                                          " after an optimal play: it stops at the clear, one slide early"},
                             {"solution", steps},
                             {"states", solution.states}};
    out << result.dump() << "\n";
    return 0;
}

// Solves either a board or one stage file. When --board is given it decides, and the positional
// words are not looked at.
int solveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    const auto options = parseOptions(args, 1, positional);
    if (options.count("board") != 0) {
        std::string error;
        const auto puzzle = Notation::parse(options.at("board"), error);
        if (!puzzle) {
            err << "stagekit solve: bad board: " << error << "\n";
            return 2;
        }
        return printSolution(*puzzle, false, "board", out, err);
    }
    if (positional.size() != 1) {
        err << kUsage;
        return 2;
    }
    std::string error;
    const auto map = TmxFile::read(positional[0], error);
    if (!map) {
        err << error << "\n";
        return 2;
    }
    // readPieces reports in two ways: no puzzle at all means that the group "enemy" is missing,
    // while faults of single objects are collected here next to a puzzle that may be incomplete.
    std::vector<StageProblem> problems;
    const auto puzzle = StageCheck::readPieces(*map, problems);
    if (!puzzle) {
        err << positional[0] << ": no object group \"enemy\"\n";
        return 2;
    }
    for (const StageProblem& problem : problems) {
        err << positional[0] << ": object " << problem.objectId << ": " << problem.reason << "\n";
    }
    // Tested after the loop, so the user sees every faulty object in one run. A puzzle with faulty
    // pieces is not solved, as the answer would belong to another stage.
    if (!problems.empty()) {
        return 2;
    }
    return printSolution(*puzzle, true, positional[0], out, err);
}

// The file name without its folder, for the set's report lines.
std::string baseName(const std::string& path) {
    // "assets/stages/stage_007.tmx" becomes "stage_007.tmx"; a path without a slash is returned
    // whole.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every near pair and every tail among the good stages; true when there is none.
bool reportSet(const std::vector<std::string>& paths, const std::vector<StageShape>& shapes, int threshold,
               std::ostream& err) {
    // The pairs hold indices into `shapes`, and the same indices are used on `paths`, so both
    // lists must have the same order and length.
    const SetReport set = compareSet(shapes, threshold);
    for (const StagePair& pair : set.nearPairs) {
        err << baseName(paths[pair.first]) << " and " << baseName(paths[pair.second]) << ": " << pair.distance
            << " cells apart, fewer than " << threshold << "\n";
    }
    // In a tail the second stage starts on the first one's solution, so the names are printed the
    // other way round from the near pairs. With tailMove 5 and a path of 20 the line reads "after
    // 5 of its 20 moves".
    for (const StagePair& pair : set.tails) {
        err << baseName(paths[pair.second]) << ": starts where " << baseName(paths[pair.first])
            << " stands after " << pair.tailMove << " of its " << shapes[pair.first].path.size()
            << " moves (a tail of it)\n";
    }
    return set.nearPairs.empty() && set.tails.empty();
}

// Every problem of a stage, "FILE: object ID: reason" a line.
void printProblems(const std::string& path, const StageReport& report, std::ostream& err) {
    for (const StageProblem& problem : report.problems) {
        err << path << ": ";
        // Id 0 stands for the file as a whole, so the object part of the line is left out.
        if (problem.objectId != 0) {
            err << "object " << problem.objectId << ": ";
        }
        err << problem.reason << "\n";
    }
}

// Checks each file alone and then the good ones against each other. A bad file sets status 1 and
// the loop goes on, so one run reports on all files.
int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    const auto options = parseOptions(args, 1, files);
    long long threshold = kDistinctCells;
    // The comparison of sizes refuses unknown options: with just --distance it is 1 > 1 and
    // passes, while any other name makes options larger than the count of "distance".
    if (files.empty() || !numberOption(options, "distance", threshold) || threshold < 0 ||
        options.size() > options.count("distance")) {
        err << kUsage;
        return 2;
    }
    int status = 0;
    std::vector<std::string> goodPaths;
    std::vector<StageShape> shapes;
    for (const std::string& path : files) {
        std::string error;
        const auto map = TmxFile::read(path, error);
        if (!map) {
            err << error << "\n";
            status = 1;
            continue;
        }
        // Not const, because missing files are added below to the problems that the map itself
        // has.
        StageReport report = StageCheck::check(*map);
        // The game reads what the map names relative to the map's own folder.
        const std::string folder = std::filesystem::path(path).parent_path().string();
        // For a bare file name the parent path is empty, and joining it with a name leaves that
        // name relative to the current directory.
        for (const std::string& file : map->files) {
            if (!std::filesystem::exists(std::filesystem::path(folder) / file)) {
                report.problems.push_back({0, "names '" + file + "', which is not in the stage's folder"});
            }
        }
        // Must follow the loop above, so that missing files are printed too and keep the stage out
        // of the comparison.
        printProblems(path, report, err);
        if (report.problems.empty()) {
            out << path << ": " << movesText(report.moves) << "\n";
            std::string hintError;
            // A hint that cannot be read is no error here: `hint` stays empty, hintProblem turns
            // that into its own sentence, and hintError is not printed.
            const auto hint = TmxFile::read(hintPathFor(path), hintError);
            // Reading *report.puzzle relies on StageCheck giving a puzzle whenever it finds no
            // problem. A stale or missing hint is a warning and leaves the status alone.
            if (const std::string stale = StageCheck::hintProblem(*report.puzzle, hint); !stale.empty()) {
                err << path << ": warning: " << stale << "\n";
            }
            // Path and shape are added together, which keeps the two lists in step for reportSet.
            goodPaths.push_back(path);
            shapes.push_back(stageShape(*report.puzzle));
        } else {
            status = 1;
        }
    }
    // A single good stage has no partner, so the comparison is skipped. Stages with problems never
    // enter it.
    if (shapes.size() > 1 && !reportSet(goodPaths, shapes, static_cast<int>(threshold), err)) {
        status = 1;
    }
    return status;
}

// Writes the stage and its hint after three checks: the notation parses, the pieces have no
// problems, and a solution exists.
int writeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    const auto options = parseOptions(args, 1, positional);
    long long stage = 0;
    // `stage` starts at 0, so a missing --stage fails the test for less than 1 and needs no check
    // of its own. The INT_MAX bound keeps the cast to int below exact.
    if (options.count("board") == 0 || !numberOption(options, "stage", stage) || stage < 1 ||
        stage > INT_MAX) {
        err << kUsage;
        return 2;
    }
    std::string error;
    auto puzzle = Notation::parse(options.at("board"), error);
    if (!puzzle) {
        err << "stagekit write: bad board: " << error << "\n";
        return 2;
    }
    // Text that parses can still describe a puzzle with faults, so this second check is needed.
    // The first fault is enough here, unlike in `solve`, which lists them all.
    const auto problems = puzzle->problems();
    if (!problems.empty()) {
        err << "stagekit write: " << problems.front() << "\n";
        return 2;
    }
    if (!Solver(*puzzle).solve().isSolvable) {
        // Its hint file would be the unsolved start.
        err << "stagekit write: the board has no solution; nothing written\n";
        return 1;
    }
    const std::string folder = options.count("out") != 0 ? options.at("out") : ".";
    const int number = static_cast<int>(stage);
    // stageMap also changes the puzzle: it sets each piece's label to the id of its object in the
    // new map. That is why `puzzle` is not const.
    const TmxMap stageMap = StageWriter::stageMap(*puzzle);
    const TmxMap hintMap = StageWriter::hintMap(StageWriter::solvedPosition(*puzzle));
    const std::string stagePath = folder + "/" + StageWriter::stageFileName(number);
    const std::string hintPath = folder + "/" + StageWriter::hintFileName(number);
    if (!TmxFile::save(stageMap, stagePath) || !TmxFile::save(hintMap, hintPath)) {
        err << "stagekit write: cannot write into " << folder << "\n";
        return 2;
    }
    out << stagePath << "\n" << hintPath << "\n";
    return 0;
}

// Writes a hint for each stage that passes the same check as `check` runs on the map. It takes no
// options, so any is refused.
int hintCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    const auto options = parseOptions(args, 1, files);
    if (files.empty() || !options.empty()) {
        err << kUsage;
        return 2;
    }
    int status = 0;
    for (const std::string& path : files) {
        std::string error;
        const auto map = TmxFile::read(path, error);
        if (!map) {
            err << error << "\n";
            status = 1;
            continue;
        }
        const StageReport report = StageCheck::check(*map);
        if (!report.problems.empty()) {
            printProblems(path, report, err);
            err << path << ": no hint written\n";
            status = 1;
            continue;
        }
        const std::string hintPath = hintPathFor(path);
        // The dereference is valid because a report without problems was required above.
        if (!TmxFile::save(StageWriter::hintMap(StageWriter::solvedPosition(*report.puzzle)), hintPath)) {
            err << "stagekit hint: cannot write " << hintPath << "\n";
            // A hint that cannot be written ends the run at once with 2, while an unreadable or
            // faulty stage sets 1 and the next file is still tried.
            return 2;
        }
        out << hintPath << ": the solved position of " << movesText(report.moves) << "\n";
    }
    return status;
}

// The stages of a folder, stage_001.tmx upward until one is missing; false (error set) on a bad one.
bool readStageFolder(const std::string& folder, std::vector<StageEntry>& entries, std::string& error) {
    // Has no end condition of its own; it leaves through one of the returns. When it returns
    // false, `entries` still holds the stages read before the bad one, so callers drop the list.
    for (int stage = 1;; ++stage) {
        const std::string path = folder + "/" + StageWriter::stageFileName(stage);
        // The first missing number is the normal end: with stages 1, 2 and 4 present, 1 and 2 are
        // read and 4 is not reached. A folder without stage_001.tmx succeeds and adds nothing.
        if (access(path.c_str(), F_OK) != 0) {
            return true;
        }
        const auto map = TmxFile::read(path, error);
        if (!map) {
            return false;
        }
        const StageReport report = StageCheck::check(*map);
        if (!report.problems.empty()) {
            error = path + ": " + report.problems.front().reason;
            return false;
        }
        // The move count comes from the check, which solves each good stage, so reading a large
        // folder costs one search for each file.
        entries.push_back({stage, report.moves, Notation::format(*report.puzzle)});
    }
}

// The pool puzzles of at least `minMoves` moves and, when `avoid` holds stages, at least `threshold`
// cells from each of them.
std::vector<FoundPuzzle> eligible(std::vector<FoundPuzzle> pool, int minMoves,
                                  const std::vector<StageEntry>& avoid, int threshold) {
    // The cell strings of the stages to avoid are worked out once, before the loop, since each
    // pool puzzle is compared with them.
    std::vector<std::string> others;
    for (const StageEntry& stage : avoid) {
        others.push_back(cellClasses(StageSet::puzzleFor(stage)));
    }
    std::vector<FoundPuzzle> kept;
    for (FoundPuzzle& found : pool) {
        // The cheap test comes first and saves parsing and comparing puzzles that are too easy
        // anyway.
        if (found.moves < minMoves) {
            continue;
        }
        std::string error;
        const auto puzzle = Notation::parse(found.board, error);
        // A pool board that does not parse is dropped without a message; the reason in `error` is
        // not used.
        if (!puzzle) {
            continue;
        }
        const std::string cells = cellClasses(*puzzle);
        // The threshold itself is allowed: with 6, a puzzle 5 cells away is dropped and one 6
        // cells away stays. With an empty `others` nothing is near, and the move count alone
        // decides.
        const bool near = std::any_of(others.begin(), others.end(), [&](const std::string& other) {
            return cellDistance(cells, other) < threshold;
        });
        if (!near) {
            kept.push_back(std::move(found));
        }
    }
    return kept;
}

// Builds a set in a fixed order: read the pools, drop what may not be used, take a base from a
// folder or from the pool, let refill make it distinct, renumber, then write.
int stagesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> pools;
    const auto options = parseOptions(args, 1, pools);
    long long count = 200;
    long long threshold = kDistinctCells;
    long long minMoves = 0;
    long long first = 1;
    // Checks all options before any file is opened. The upper limit on --min-moves and --first
    // lies below the largest 32-bit int, so their casts further down keep the value.
    if (options.count("out") == 0 || pools.empty() || !numberOption(options, "count", count) || count < 1 ||
        !numberOption(options, "distance", threshold) || threshold < 0 ||
        !numberOption(options, "min-moves", minMoves) || minMoves < 0 || minMoves > kMaxGeneratorNumber ||
        !numberOption(options, "first", first) || first < 1 || first > kMaxGeneratorNumber) {
        err << kUsage;
        return 2;
    }
    std::vector<FoundPuzzle> pool;
    for (const std::string& path : pools) {
        std::ifstream in(path);
        if (!in) {
            err << path << ": cannot be read\n";
            return 2;
        }
        // Pools are simply joined in the order given. One that cannot be opened stops the command,
        // so a mistyped name cannot quietly shrink the choice.
        auto part = StageSet::readPool(in);
        pool.insert(pool.end(), part.begin(), part.end());
    }
    std::string error;
    std::vector<StageEntry> avoid;
    if (options.count("avoid") != 0 && !readStageFolder(options.at("avoid"), avoid, error)) {
        err << error << "\n";
        return 2;
    }
    // Filtering comes before both choose and refill, so neither can bring in a puzzle that is too
    // easy or too near an avoided stage. Stages kept with --keep do not pass through this filter.
    pool = eligible(std::move(pool), static_cast<int>(minMoves), avoid, static_cast<int>(threshold));
    std::vector<StageEntry> base;
    if (options.count("keep") != 0) {
        if (!readStageFolder(options.at("keep"), base, error)) {
            err << error << "\n";
            return 2;
        }
    } else {
        // `pool` is copied here and not moved, because refill draws on it again below.
        base = StageSet::choose(pool, static_cast<int>(count));
    }
    // A freshly chosen ramp goes through refill as well: choose merely prefers puzzles that are
    // unlike each other, while refill enforces the threshold and the rule against tails.
    RefillResult refilled = StageSet::refill(base, std::move(pool), static_cast<int>(threshold));
    std::vector<StageEntry>& entries = refilled.entries;
    // refill numbers its entries from 1, so --first 201 gives an offset of 200 and entry 1 becomes
    // stage 201.
    const int offset = static_cast<int>(first) - 1;
    for (StageEntry& entry : entries) {
        entry.stage += offset;
    }
    // These are numbers of the base set, taken before the offset is added; with --first 201 they
    // still count from 1.
    if (!refilled.replaced.empty()) {
        std::sort(refilled.replaced.begin(), refilled.replaced.end());
        out << "stages replaced by a pool puzzle at least as hard, being fewer than " << threshold
            << " cells from another stage or a tail of one:";
        for (int stage : refilled.replaced) {
            out << " " << stage;
        }
        out << "\n";
    }
    for (const auto& [wanted, found] : refilled.shortfalls) {
        out << "no pool puzzle of " << movesText(wanted)
            << " or more is distinct from the set: an easier one of " << movesText(found)
            << " takes its place\n";
    }
    // Comes before writing, so a set that is too small leaves the output folder untouched. As
    // count is at least 1, passing this test also means there is an entry for front() and back()
    // below.
    if (static_cast<long long>(entries.size()) < count) {
        // Looking up "avoid" in this message cannot throw: the branch is taken just when `avoid`
        // holds stages, and they can come from nowhere but that option.
        err << "stagekit stages: the pools hold only " << entries.size() << " distinct "
            << (entries.size() == 1 ? "puzzle" : "puzzles")
            << (minMoves > 0 ? " of " + movesText(static_cast<int>(minMoves)) + " or more" : std::string())
            << (avoid.empty() ? std::string() : " away from the stages of " + options.at("avoid")) << ", not "
            << count << "\n";
        return 1;
    }
    if (!StageSet::writeAll(entries, options.at("out"), error)) {
        err << error << "\n";
        return 2;
    }
    // refill sorts by moves, so the first and last entries also give the easiest and the hardest
    // count.
    out << "wrote stages " << entries.front().stage << " to " << entries.back().stage << " into "
        << options.at("out") << ", " << movesText(entries.front().moves) << " to "
        << movesText(entries.back().moves) << "; " << refilled.replaced.size() << " replaced\n";
    return 0;
}

int bodiesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    const auto options = parseOptions(args, 1, positional);
    if (options.count("out") == 0) {
        err << kUsage;
        return 2;
    }
    std::string error;
    if (!BodyFiles::writeAll(options.at("out"), error)) {
        err << error << "\n";
        return 2;
    }
    // The number is taken from the outlines themselves, so the message needs no change when that
    // list does.
    out << "wrote " << BodyFiles::outlines().size() << " body files\n";
    return 0;
}

// The stage of a folder nearest to a puzzle, leaving out the file itself; stage 0 when there is none.
NearestStage nearestInFolder(const Puzzle& puzzle, const std::string& file, const std::string& folder,
                             std::string& error) {
    // Stage 0 is returned both for a folder with no other stage and for one that could not be
    // read; the caller tells them apart by `error`.
    NearestStage nearest;
    std::vector<StageEntry> stages;
    if (!readStageFolder(folder, stages, error)) {
        return nearest;
    }
    const std::string cells = cellClasses(puzzle);
    std::error_code same;
    for (const StageEntry& stage : stages) {
        // Compares the files themselves and not the text of the paths, so a stage reached by
        // another relative path or a link is still left out. The overload with an error code
        // returns false instead of throwing when the comparison fails.
        if (std::filesystem::equivalent(file, folder + "/" + StageWriter::stageFileName(stage.stage), same)) {
            continue;
        }
        const std::string other = cellClasses(StageSet::puzzleFor(stage));
        const int distance = cellDistance(cells, other);
        // The first stage looked at is taken at any distance; after that a stage must be strictly
        // nearer, so a tie keeps the lower number.
        if (nearest.stage != 0 && distance >= nearest.distance) {
            continue;
        }
        // Replaces the whole record, which also empties the differing cells collected for the
        // previous candidate.
        nearest = {stage.stage, distance, {}};
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i] != other[i]) {
                // The string runs from the top row, while the picture counts rows from the bottom.
                // Index 8 is column 8 % 6 = 2 in the second row from the top, which is row 5 - 1 =
                // 4.
                const int column = static_cast<int>(i) % kGridSize;
                nearest.differing.emplace_back(column, kGridSize - 1 - static_cast<int>(i) / kGridSize);
            }
        }
    }
    return nearest;
}

// Draws one map, stage or hint. Without --set the pieces need not form a readable puzzle, because
// drawing works on the map's objects alone.
int renderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    const auto options = parseOptions(args, 1, positional);
    if (positional.size() != 2 || options.size() > options.count("set")) {
        err << kUsage;
        return 2;
    }
    std::string error;
    const auto map = TmxFile::read(positional[0], error);
    if (!map) {
        err << error << "\n";
        return 2;
    }
    // This plain picture is what gets saved when --set is absent or the folder holds no other
    // stage; otherwise it is replaced below.
    Picture picture = StageRenderer::render(*map);
    if (options.count("set") != 0) {
        std::vector<StageProblem> problems;
        const auto puzzle = StageCheck::readPieces(*map, problems);
        // The comparison needs every piece, so a single faulty one ends the command before any
        // picture is saved.
        if (!puzzle || !problems.empty()) {
            err << positional[0] << ": its pieces cannot be read, so it cannot be compared\n";
            return 2;
        }
        const NearestStage nearest = nearestInFolder(*puzzle, positional[0], options.at("set"), error);
        // Works as a failure test because `error` is still empty here: the map was read
        // successfully, and a successful read leaves it alone.
        if (!error.empty()) {
            err << error << "\n";
            return 2;
        }
        if (nearest.stage != 0) {
            picture = StageRenderer::render(*map, nearest);
            out << positional[0] << ": " << nearest.distance << " cells from "
                << StageWriter::stageFileName(nearest.stage) << "\n";
        }
    }
    if (!StageRenderer::savePng(picture, positional[1], error)) {
        err << error << "\n";
        return 2;
    }
    out << positional[1] << "\n";
    return 0;
}

// Checks and copies the options into GeneratorOptions, runs the search, then writes the pool to
// --out or to `out`, one puzzle a line as StageSet::readPool expects it.
int generateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    const auto options = parseOptions(args, 1, positional);
    GeneratorOptions settings;
    long long seed = 1;
    // The defaults are read from GeneratorOptions, so an option left out keeps the generator's own
    // value.
    long long iterations = settings.iterations;
    long long minMoves = settings.minMoves;
    long long restart = settings.restartAfter;
    long long maxStates = static_cast<long long>(settings.maxStates);
    if (!numberOption(options, "seed", seed) || !numberOption(options, "iterations", iterations) ||
        !numberOption(options, "min-moves", minMoves) || !numberOption(options, "restart-after", restart) ||
        !numberOption(options, "max-states", maxStates) || iterations < 1 || maxStates < 1) {
        err << kUsage;
        return 2;
    }
    // Each is an int of the generator's; a larger number would wrap into nonsense.
    for (const auto& [name, value] : {std::pair{"iterations", iterations}, std::pair{"min-moves", minMoves},
                                      std::pair{"restart-after", restart}}) {
        if (value < 0 || value > kMaxGeneratorNumber) {
            err << "stagekit generate: --" << name << " wants a whole number from 0 to "
                << kMaxGeneratorNumber << "\n";
            return 2;
        }
    }
    // A negative seed is accepted: the conversion wraps modulo 2^64, so -1 always becomes the same
    // large number and the run stays repeatable.
    settings.seed = static_cast<std::uint64_t>(seed);
    settings.iterations = static_cast<int>(iterations);
    settings.minMoves = static_cast<int>(minMoves);
    settings.restartAfter = static_cast<int>(restart);
    settings.maxStates = static_cast<std::size_t>(maxStates);
    if (options.count("from") != 0) {
        std::string error;
        // Parsed here just to refuse a bad board before a long search starts; the generator is
        // given the text, not the parsed puzzle.
        if (!Notation::parse(options.at("from"), error)) {
            err << "stagekit generate: bad --from board: " << error << "\n";
            return 2;
        }
        settings.from = options.at("from");
    }
    if (options.count("avoid") != 0) {
        std::vector<StageEntry> stages;
        std::string error;
        if (!readStageFolder(options.at("avoid"), stages, error)) {
            err << error << "\n";
            return 2;
        }
        for (const StageEntry& stage : stages) {
            // The generator receives cell strings and not stages, the same form that `eligible`
            // compares.
            settings.avoid.push_back(cellClasses(StageSet::puzzleFor(stage)));
        }
    }
    if (options.count("pieces") != 0) {
        const std::string& range = options.at("pieces");
        const auto dash = range.find('-');
        long long lo = 0;
        long long hi = 0;
        // "5-9" splits at the dash into lo 5 and hi 9. "7" has no dash, so both reads take the
        // whole text and the range is 7 to 7. "-5" has nothing before its dash and is refused.
        const bool read =
            readNumber(range.substr(0, dash), lo) &&
            (dash == std::string::npos ? readNumber(range, hi) : readNumber(range.substr(dash + 1), hi));
        if (!read || lo < 1 || hi < lo || hi > 17) {
            err << "stagekit generate: --pieces wants MIN-MAX between 1 and 17\n";
            return 2;
        }
        settings.minPieces = static_cast<int>(lo);
        settings.maxPieces = static_cast<int>(hi);
    }
    // Progress is shown just when standard error is a terminal, which keeps redirected logs free
    // of repeated status lines.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    Generator generator(settings);
    const auto found = generator.run([&](int iteration, int best) {
        if (terminal) {
            // The carriage return goes back to the start of the line, so each report overwrites
            // the last. The flush is needed because no newline is written until the run is over.
            err << "\rseed " << settings.seed << ": " << iteration << "/" << settings.iterations
                << " iterations, hardest " << best << " moves" << std::flush;
        }
    });
    if (terminal) {
        err << "\n";
    }
    std::ofstream file;
    // `file` is declared outside the branch because `sink` may point to it until the pool has been
    // written.
    std::ostream* sink = &out;
    if (options.count("out") != 0) {
        file.open(options.at("out"));
        if (!file) {
            err << "stagekit generate: cannot write " << options.at("out") << "\n";
            return 2;
        }
        sink = &file;
    }
    for (const FoundPuzzle& p : found) {
        *sink << p.moves << " " << p.board << " " << p.pieces << "\n";
    }
    if (!sink->good()) {
        err << "stagekit generate: cannot write the pool\n";
        return 2;
    }
    // An empty pool is a finding and not a failure to write, hence status 1; with --out the file
    // has been created all the same.
    if (found.empty()) {
        err << "stagekit generate: found no puzzle of at least " << settings.minMoves << " moves\n";
        return 1;
    }
    return 0;
}

}  // namespace

// The entry point: args starts with the command word, without the program's name. Whatever the
// handler returns is passed on as the exit status.
int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);
    // Handlers share one signature, so a plain function pointer is enough. "help" is not in the
    // table because it is served before the lookup.
    static const std::map<std::string, Command> commands = {
        {"solve", solveCommand},   {"check", checkCommand},   {"generate", generateCommand},
        {"write", writeCommand},   {"stages", stagesCommand}, {"bodies", bodiesCommand},
        {"render", renderCommand}, {"hint", hintCommand},
    };
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        return helpCommand(args, out, err);
    }
    const auto command = commands.find(args[0]);
    // Looks for --help anywhere on the line and before the handler runs; parseOptions would
    // otherwise take it for an option and swallow the next word as its value.
    if (command != commands.end() && std::find(args.begin(), args.end(), "--help") != args.end()) {
        return helpCommand({"help", args[0]}, out, err);
    }
    if (command != commands.end()) {
        return command->second(args, out, err);
    }
    err << "stagekit: unknown command '" << args[0] << "'\n" << kUsage;
    return 2;
}

}  // namespace stagekit

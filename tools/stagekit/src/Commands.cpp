#include "stagekit/Commands.h"

#include <unistd.h>

#include <climits>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "stagekit/BodyFiles.h"
#include "stagekit/Generator.h"
#include "stagekit/Notation.h"
#include "stagekit/Solver.h"
#include "stagekit/StageCheck.h"
#include "stagekit/StageRenderer.h"
#include "stagekit/StageSet.h"
#include "stagekit/StageWriter.h"

namespace stagekit {

namespace {

const char* const kUsage =
    "usage: stagekit solve FILE.tmx | solve --board STRING\n"
    "       stagekit check FILE.tmx...\n"
    "       stagekit generate --seed N [--iterations N] [--min-moves N] [--pieces MIN-MAX]\n"
    "                         [--restart-after N] [--max-states N] [--out POOL]\n"
    "       stagekit write --board STRING --stage N [--out DIR]\n"
    "       stagekit stages --out DIR [--count N] POOL...\n"
    "       stagekit bodies --out DIR\n"
    "       stagekit render FILE.tmx OUT.png\n";

// Options of the form --name value after the command word.
std::map<std::string, std::string> parseOptions(const std::vector<std::string>& args, std::size_t from,
                                                std::vector<std::string>& positional) {
    std::map<std::string, std::string> options;
    for (std::size_t i = from; i < args.size(); ++i) {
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
    try {
        std::size_t used = 0;
        const long long parsed = std::stoll(text, &used);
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
    const auto it = options.find(name);
    return it == options.end() || readNumber(it->second, value);
}

int printSolution(const Puzzle& puzzle, bool labelsAreNumbers, const std::string& what, std::ostream& out,
                  std::ostream& err) {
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
    for (const Move& move : solution.moves) {
        const std::string& label = puzzle.pieces()[static_cast<std::size_t>(move.piece)].label;
        nlohmann::json id = label;
        if (labelsAreNumbers) {
            long long number = 0;
            readNumber(label, number);
            id = number;
        }
        steps.push_back({{"piece", id}, {"delta", move.delta}});
    }
    nlohmann::json result = {
        {"moves", solution.moves.size()}, {"solution", steps}, {"states", solution.states}};
    out << result.dump() << "\n";
    return 0;
}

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
    std::vector<StageProblem> problems;
    const auto puzzle = StageCheck::readPieces(*map, problems);
    if (!puzzle) {
        err << positional[0] << ": no object group \"enemy\"\n";
        return 2;
    }
    for (const StageProblem& problem : problems) {
        err << positional[0] << ": object " << problem.objectId << ": " << problem.reason << "\n";
    }
    if (!problems.empty()) {
        return 2;
    }
    return printSolution(*puzzle, true, positional[0], out, err);
}

int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2) {
        err << kUsage;
        return 2;
    }
    int status = 0;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& path = args[i];
        std::string error;
        const auto map = TmxFile::read(path, error);
        if (!map) {
            err << error << "\n";
            status = 1;
            continue;
        }
        const StageReport report = StageCheck::check(*map);
        for (const StageProblem& problem : report.problems) {
            err << path << ": ";
            if (problem.objectId != 0) {
                err << "object " << problem.objectId << ": ";
            }
            err << problem.reason << "\n";
        }
        if (report.problems.empty()) {
            out << path << ": " << report.moves << " moves\n";
        } else {
            status = 1;
        }
    }
    return status;
}

int writeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    const auto options = parseOptions(args, 1, positional);
    long long stage = 0;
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

int stagesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> pools;
    const auto options = parseOptions(args, 1, pools);
    long long count = 200;
    if (options.count("out") == 0 || pools.empty() || !numberOption(options, "count", count) || count < 1) {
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
        auto part = StageSet::readPool(in);
        pool.insert(pool.end(), part.begin(), part.end());
    }
    const auto entries = StageSet::choose(std::move(pool), static_cast<int>(count));
    if (static_cast<long long>(entries.size()) < count) {
        err << "stagekit stages: the pools hold only " << entries.size() << " distinct puzzles\n";
        return 1;
    }
    std::string error;
    if (!StageSet::writeAll(entries, options.at("out"), error)) {
        err << error << "\n";
        return 2;
    }
    out << "wrote " << entries.size() << " stages, " << entries.front().moves << " to "
        << entries.back().moves << " moves\n";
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
    out << "wrote " << BodyFiles::outlines().size() << " body files\n";
    return 0;
}

int renderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3) {
        err << kUsage;
        return 2;
    }
    std::string error;
    const auto map = TmxFile::read(args[1], error);
    if (!map) {
        err << error << "\n";
        return 2;
    }
    if (!StageRenderer::savePng(*map, args[2], error)) {
        err << error << "\n";
        return 2;
    }
    out << args[2] << "\n";
    return 0;
}

int generateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    const auto options = parseOptions(args, 1, positional);
    GeneratorOptions settings;
    long long seed = 1;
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
    settings.seed = static_cast<std::uint64_t>(seed);
    settings.iterations = static_cast<int>(iterations);
    settings.minMoves = static_cast<int>(minMoves);
    settings.restartAfter = static_cast<int>(restart);
    settings.maxStates = static_cast<std::size_t>(maxStates);
    if (options.count("pieces") != 0) {
        const std::string& range = options.at("pieces");
        const auto dash = range.find('-');
        long long lo = 0;
        long long hi = 0;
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
    const bool terminal = isatty(STDERR_FILENO) != 0;
    Generator generator(settings);
    const auto found = generator.run([&](int iteration, int best) {
        if (terminal) {
            err << "\rseed " << settings.seed << ": " << iteration << "/" << settings.iterations
                << " iterations, hardest " << best << " moves" << std::flush;
        }
    });
    if (terminal) {
        err << "\n";
    }
    std::ofstream file;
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
    if (found.empty()) {
        err << "stagekit generate: found no puzzle of at least " << settings.minMoves << " moves\n";
        return 1;
    }
    return 0;
}

}  // namespace

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);
    static const std::map<std::string, Command> commands = {
        {"solve", solveCommand},   {"check", checkCommand},   {"generate", generateCommand},
        {"write", writeCommand},   {"stages", stagesCommand}, {"bodies", bodiesCommand},
        {"render", renderCommand},
    };
    const auto command = commands.find(args[0]);
    if (command != commands.end()) {
        return command->second(args, out, err);
    }
    err << "stagekit: unknown command '" << args[0] << "'\n" << kUsage;
    return 2;
}

}  // namespace stagekit

#include "stagekit/Commands.h"

#include <unistd.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "stagekit/Generator.h"
#include "stagekit/Notation.h"
#include "stagekit/Solver.h"

namespace stagekit {

namespace {

const char* const kUsage =
    "usage: stagekit solve FILE.tmx | solve --board STRING\n"
    "       stagekit generate --seed N [--iterations N] [--min-moves N] [--pieces MIN-MAX] [--out POOL]\n";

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

std::optional<long long> toNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        const long long value = std::stoll(text, &used);
        if (used == text.size()) {
            return value;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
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
            id = toNumber(label).value_or(0);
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
    err << kUsage;
    return 2;
}

int generateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    const auto options = parseOptions(args, 1, positional);
    GeneratorOptions settings;
    auto number = [&](const char* name, long long fallback) -> std::optional<long long> {
        auto it = options.find(name);
        if (it == options.end()) {
            return fallback;
        }
        return toNumber(it->second);
    };
    const auto seed = number("seed", 1);
    const auto iterations = number("iterations", settings.iterations);
    const auto minMoves = number("min-moves", settings.minMoves);
    const auto restart = number("restart-after", settings.restartAfter);
    if (!seed || !iterations || !minMoves || !restart || *iterations < 1) {
        err << kUsage;
        return 2;
    }
    settings.seed = static_cast<std::uint64_t>(*seed);
    settings.iterations = static_cast<int>(*iterations);
    settings.minMoves = static_cast<int>(*minMoves);
    settings.restartAfter = static_cast<int>(*restart);
    if (options.count("pieces") != 0) {
        const std::string& range = options.at("pieces");
        const auto dash = range.find('-');
        const auto lo = toNumber(range.substr(0, dash));
        const auto hi = dash == std::string::npos ? lo : toNumber(range.substr(dash + 1));
        if (!lo || !hi || *lo < 1 || *hi < *lo || *hi > 17) {
            err << "stagekit generate: --pieces wants MIN-MAX between 1 and 17\n";
            return 2;
        }
        settings.minPieces = static_cast<int>(*lo);
        settings.maxPieces = static_cast<int>(*hi);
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
    return sink->good() ? 0 : 2;
}

}  // namespace

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    if (args[0] == "solve") {
        return solveCommand(args, out, err);
    }
    if (args[0] == "generate") {
        return generateCommand(args, out, err);
    }
    err << "stagekit: unknown command '" << args[0] << "'\n" << kUsage;
    return 2;
}

}  // namespace stagekit

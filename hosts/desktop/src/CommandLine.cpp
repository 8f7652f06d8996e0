/*
 * Turns the program's arguments into HostOptions, driven by one table that also yields the help
 * text. For each flag the parser finds the table entry, collects as many values as the entry
 * takes, and calls the entry's function, which checks them and stores them or returns why not.
 * Throughout, an empty string means no problem, and the first problem ends the parsing. The
 * options are handed out only after every argument has passed and the combination has been
 * checked, so a caller gets either options or an error.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Scenes/SelectScene.h"
#include "StageFilePlay.h"
#include "engine/base/ParseNumber.h"

namespace desktop {
namespace {

// Times beyond this overflow a frame number; input scripts take the same bound.
constexpr double kMaxSeconds = 1e9;

// A finite number, the whole text; what is not a number reads as NaN.
bool parseDouble(const std::string& text, double& out) {
    // NaN stands in for text that does not parse, so the one isfinite() test refuses it along with
    // infinities. The output is overwritten even on failure.
    out = engine::parseNumber<double>(text).value_or(std::nan(""));
    return std::isfinite(out);
}

bool parseLong(const std::string& text, std::int64_t& out) {
    const std::optional<std::int64_t> number = engine::parseNumber<std::int64_t>(text);
    // A failed parse leaves 0, which is also a valid number, so callers must go by the return
    // value.
    out = number.value_or(0);
    return number.has_value();
}

// "720x1280": both sides positive and small enough for a texture.
bool parseFrame(const std::string& text, int& width, int& height) {
    // For "720x1280" the split is at index 3, giving "720" and "1280". The outputs are written
    // only after both sides pass, so a refused text leaves the defaults alone.
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    std::int64_t w = 0;
    std::int64_t h = 0;
    if (!parseLong(text.substr(0, x), w) || !parseLong(text.substr(x + 1), h)) {
        return false;
    }
    constexpr std::int64_t maxSide = 8192;
    // Checked as 64-bit values, so a huge number is refused here instead of being cut down to a
    // plausible int by the casts below. 8192 itself is allowed.
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "12-40" or "7": stages of the game, the first not after the last.
bool parseStageRange(const std::string& text, StageRange& range) {
    const auto dash = text.find('-');
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (dash == std::string::npos) {
        if (!parseLong(text, first)) {
            return false;
        }
        // A single number is a range of one stage: "7" gives 7 to 7, while "12-40" is split at the
        // dash.
        last = first;
    } else if (!parseLong(text.substr(0, dash), first) || !parseLong(text.substr(dash + 1), last)) {
        return false;
    }
    // Together the three tests put both ends between the first and last stage of the game, so the
    // casts to int cannot lose anything.
    if (first < SelectScene::kFirstStage || last > SelectScene::kLastStage || first > last) {
        return false;
    }
    range.first = static_cast<int>(first);
    range.last = static_cast<int>(last);
    return true;
}

bool isFlag(const std::string& argument) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. A single dash does not count: in "--frames -5" the "-5" is taken as the value and
    // refused by the option's own check, with a message that quotes it.
    return argument.rfind("--", 0) == 0;
}

// "WxH  device frame": the usage text's column of descriptions starts after this many characters.
constexpr std::size_t kUsageTermWidth = 24;

// The field is a template argument, not a captured one, so each use is a plain function that fits
// the table's function pointer.
template <bool HostOptions::*Field>
std::string turnOn(HostOptions& options, const std::string&, const std::string&) {
    options.*Field = true;
    return {};
}

// Takes the text as it is, without a check. Given twice, an option stored this way keeps its last
// value.
template <std::string HostOptions::*Field>
std::string store(HostOptions& options, const std::string& value, const std::string&) {
    options.*Field = value;
    return {};
}

// The number is written even when it is refused, as with 2e9, so callers pass a local and copy it
// only when the returned text is empty.
std::string secondsProblem(const std::string& text, double& seconds) {
    if (!parseDouble(text, seconds) || seconds < 0.0 || seconds > kMaxSeconds) {
        return "'" + text + "' is not a non-negative number of seconds up to 1e9";
    }
    return {};
}

using Values = OptionValues;
using Text = const std::string&;

// The order here is the order of the help text. The lambdas capture nothing, which is what lets
// them convert to function pointers; those that return both a message and {} need their return
// type spelled out. The last member is given only where "a value" would not describe what is
// needed.
const std::vector<CommandLineOption> kOptions = {
    {"--headless", nullptr, Values::None, "", "run without a window (automatic when no display is available)",
     turnOn<&HostOptions::isHeadless>},
    {"--frame", nullptr, Values::One, "WxH", "device frame in pixels (default 720x1280)",
     [](HostOptions& o, Text value, Text) -> std::string {
         if (!parseFrame(value, o.frameWidth, o.frameHeight)) {
             return "'" + value + "' is not WIDTHxHEIGHT in pixels (1 to 8192 each)";
         }
         return {};
     }},
    {"--data-dir", nullptr, Values::One, "DIR",
     "folder of the saved settings (default $XDG_DATA_HOME/zentrova)",
     [](HostOptions& o, Text value, Text) -> std::string {
         // An empty argument is still a value to the parser, and an empty dataDir means the
         // default folder, so storing it would quietly pick the user's normal settings.
         if (value.empty()) {
             return "an empty folder name (leave the option out for the default folder)";
         }
         o.dataDir = value;
         return {};
     }},
    {"--assets", nullptr, Values::One, "DIR",
     "asset folder (default: the installed assets, else the source tree's)", store<&HostOptions::assetDir>},
    {"--lang", nullptr, Values::One, "CODE", "device language (default: from LANG)",
     store<&HostOptions::language>},
    {"--script", nullptr, Values::One, "FILE", "replay an input script: 'TIME EVENT ARGS' lines",
     store<&HostOptions::scriptFile>},
    {"--record", nullptr, Values::One, "FILE", "write this session's input in the script format",
     store<&HostOptions::recordFile>},
    {"--seconds", nullptr, Values::One, "S", "end after S seconds of virtual time",
     [](HostOptions& o, Text value, Text) {
         double seconds = 0.0;
         std::string problem = secondsProblem(value, seconds);
         // The field stays unset when the value is refused; being set at all is what asks for a
         // time limit, so even 0 is a request.
         if (problem.empty()) {
             o.seconds = seconds;
         }
         return problem;
     }},
    {"--frames", nullptr, Values::One, "N", "end after N frames",
     [](HostOptions& o, Text value, Text) -> std::string {
         std::int64_t frames = 0;
         if (!parseLong(value, frames) || frames < 0) {
             return "'" + value + "' is not a non-negative whole number";
         }
         o.frames = frames;
         return {};
     }},
    {"--shot-at", nullptr, Values::Two, "T FILE", "write a screenshot at virtual time T (repeatable)",
     [](HostOptions& o, Text time, Text file) {
         TimedShot shot;
         std::string problem = secondsProblem(time, shot.timeSeconds);
         if (problem.empty()) {
             // Added to the list instead of replacing the last one, which is what makes the option
             // repeatable and keeps the command-line order.
             shot.file = file;
             o.shotsAt.push_back(shot);
         }
         return problem;
     },
     "a time in seconds and a file name"},
    {"--shots-dir", nullptr, Values::One, "DIR",
     "a screenshot of every screen once it is ready, and of S in the window", store<&HostOptions::shotsDir>},
    {"--check-assets", nullptr, Values::Optional, "[DIR]",
     "load every asset through the engine's readers and report problems",
     [](HostOptions& o, Text value, Text) {
         o.isCheckAssets = true;
         // The switch is on with or without a folder. "--check-assets --report r.json" takes no
         // value, since a flag follows, and leaves the folder empty.
         if (!value.empty()) {
             o.checkAssetsDir = value;
         }
         return std::string();
     }},
    {"--report", nullptr, Values::One, "FILE", "write a JSON report at exit",
     store<&HostOptions::reportFile>},
    {"--tree", nullptr, Values::One, "FILE", "write the final node tree as JSON at exit",
     store<&HostOptions::treeFile>},
    {"--autoplay", nullptr, Values::One, "FIRST-LAST",
     "play those stages from launch through the screens' buttons, with\n"
     "the touch autoplayer; the report gets 'stages' and 'totals'",
     [](HostOptions& o, Text value, Text) -> std::string {
         // Parsed into a local, so that the option is set only with a range that has passed.
         StageRange range;
         if (!parseStageRange(value, range)) {
             return "'" + value + "' is not FIRST-LAST, stages " + std::to_string(SelectScene::kFirstStage) +
                    " to " + std::to_string(SelectScene::kLastStage) + " with FIRST not after LAST";
         }
         o.autoplay = range;
         return {};
     }},
    {"--demo", nullptr, Values::None, "", "the same as --autoplay 1-3", turnOn<&HostOptions::isDemo>},
    {"--video-ads", nullptr, Values::One, "MODE",
     "the stand-in rewarded videos: available (default), none or fail",
     [](HostOptions& o, Text value, Text) -> std::string {
         if (value != "available" && value != "none" && value != "fail") {
             return "'" + value + "' is not available, none or fail";
         }
         // Once the word is known to be valid the plain store does the rest; the third argument
         // only fills the signature.
         return store<&HostOptions::videoAds>(o, value, value);
     }},
    {"--debug-physics", nullptr, Values::None, "",
     "draw the board's physics bodies from the start (D toggles them)", turnOn<&HostOptions::isDebugPhysics>},
    {"--renderer", nullptr, Values::One, "NAME",
     "software (SDL, the default) or gles (OpenGL ES 2: EGL headless, an\n"
     "SDL GL ES context in a window)",
     [](HostOptions& o, Text value, Text) -> std::string {
         // Refused here so that a misspelt name stops the start with a clear message.
         if (value != "software" && value != "gles") {
             return "'" + value + "' is not software or gles";
         }
         return store<&HostOptions::renderer>(o, value, value);
     }},
    {"--stage", nullptr, Values::One, "FILE.tmx",
     "the game screen straight on that map, on a throw-away store", store<&HostOptions::stageFile>},
    {"--watch", nullptr, Values::None, "", "with --stage: build the screen again whenever the file changes",
     turnOn<&HostOptions::isWatch>},
    {"--verbose", nullptr, Values::None, "", "with --stage: the debug lines on stderr as well",
     turnOn<&HostOptions::isVerbose>},
    {"--help", "-h", Values::None, "", "this text", turnOn<&HostOptions::isHelp>},
};

const CommandLineOption* findOption(const std::string& flag) {
    for (const CommandLineOption& option : kOptions) {
        // The whole argument must match, so "--frame=720x1280" is unknown and a value has to be an
        // argument of its own. The alias is tested for null first, because a string must not be
        // compared with a null pointer. The pointer returned refers to the constant table, so it
        // does not expire.
        if (flag == option.flag || (option.alias && flag == option.alias)) {
            return &option;
        }
    }
    return nullptr;
}

// "  --frame WxH           device frame ...", the description's further lines under its first.
std::string usageLines(const CommandLineOption& option) {
    std::string term = std::string("  ") + option.flag;
    if (*option.argument) {
        term += std::string(" ") + option.argument;
    }
    // Pads to the column, or by one space when the term is too long for it. "  --frame WxH" has 13
    // characters and grows to 24; "  --autoplay FIRST-LAST" has 23 and just fits. A longer term
    // would push its description to the right.
    term.resize(std::max(term.size() + 1, kUsageTermWidth), ' ');
    std::string lines = term;
    for (const char* c = option.help; *c; ++c) {
        lines += *c;
        // Each further line of a description is indented to the column, so table entries break
        // lines with '\n' and add no spaces themselves.
        if (*c == '\n') {
            lines += std::string(kUsageTermWidth, ' ');
        }
    }
    return lines + "\n";
}

}  // namespace

const std::vector<CommandLineOption>& commandLineOptions() {
    return kOptions;
}

CommandLineResult parseCommandLine(const std::vector<std::string>& arguments) {
    HostOptions options;
    CommandLineResult result;
    // Returns a copy of the result with the error set and the options still unset, as they are
    // assigned only at the very end.
    const auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        // Every argument reached here must be a flag, as values are consumed below. A surplus one,
        // such as "x" in "--headless x", is therefore reported as an unknown option.
        const CommandLineOption* option = findOption(flag);
        if (!option) {
            return fail("unknown option '" + flag + "' (see --help)");
        }
        // The values after the flag, as many as it takes; a flag ends them.
        const auto hasValue = [&](std::size_t at) { return at < arguments.size() && !isFlag(arguments[at]); };
        // Optional asks for one value like One does; the difference is only that coming up short
        // is accepted below.
        const std::size_t wanted = option->values == OptionValues::Two    ? 2
                                   : option->values == OptionValues::None ? 0
                                                                          : 1;
        std::string values[2];
        std::size_t found = 0;
        while (found < wanted && hasValue(i + 1)) {
            // Advances the loop's own index, so the next round starts after the values. For
            // "--shot-at 2.5 a.png" at index 0, i ends at 2 and the loop goes on at 3.
            values[found++] = arguments[++i];
        }
        // "--shot-at 2.5 --help" finds one value of two and fails with "--shot-at needs a time in
        // seconds and a file name".
        if (found < wanted && option->values != OptionValues::Optional) {
            return fail(flag + " needs " + option->missing);
        }
        // Values that were not given are passed as empty strings. Parsing goes on after --help
        // like after other options, so a bad argument later on still fails the whole line.
        if (const std::string problem = option->apply(options, values[0], values[1]); !problem.empty()) {
            return fail(flag + ": " + problem);
        }
    }
    // Waits until all arguments are read, because options may come in any order and a conflict
    // between them shows only in the full set.
    if (const std::string problem = stageFileConflict(options); !problem.empty()) {
        return fail(problem);
    }
    result.options = options;
    return result;
}

std::string usageText() {
    std::string usage = "usage: zentrova [options]\n";
    // The option lines follow the table by themselves, but the keys and exit codes below are fixed
    // text and must be edited by hand when the program's behaviour changes.
    for (const CommandLineOption& option : kOptions) {
        usage += usageLines(option);
    }
    return usage +
           "keys (window): Escape or Q quit, B background, F foreground, D physics debug drawing,\n"
           "  S screenshot; while a stand-in video shows, a click or any other key skips it;\n"
           "  hold Shift (or Ctrl) for a second finger mirrored through the window centre\n"
           "exit codes: 0 ok, 1 asset check failed, 2 bad option, 3 missing asset folder,\n"
           "  4 bad input script, 5 renderer or screenshot failure, 6 settings folder cannot be created\n"
           "  (or there is none: no absolute home folder), 7 autoplay's first stage not open on the\n"
           "  store, 8 autoplay could not clear a stage or ended before its last one, 9 autoplay's\n"
           "  progress could not be saved, 10 an output (shots folder, record file, report or tree\n"
           "  file) cannot be written or would overwrite the settings store\n"
           "a headless run ends at 'quit', --frames or --seconds; without them one frame after the\n"
           "  script's last line, or after 5 s without a script; --autoplay ends after its last stage\n";
}

}  // namespace desktop

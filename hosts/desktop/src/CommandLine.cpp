#include "CommandLine.h"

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
    out = engine::parseNumber<double>(text).value_or(std::nan(""));
    return std::isfinite(out);
}

bool parseLong(const std::string& text, long& out) {
    const std::optional<long> number = engine::parseNumber<long>(text);
    out = number.value_or(0);
    return number.has_value();
}

// "720x1280": both sides positive and small enough for a texture.
bool parseFrame(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    long w = 0;
    long h = 0;
    if (!parseLong(text.substr(0, x), w) || !parseLong(text.substr(x + 1), h)) {
        return false;
    }
    constexpr long maxSide = 8192;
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
    long first = 0;
    long last = 0;
    if (dash == std::string::npos) {
        if (!parseLong(text, first)) {
            return false;
        }
        last = first;
    } else if (!parseLong(text.substr(0, dash), first) || !parseLong(text.substr(dash + 1), last)) {
        return false;
    }
    if (first < SelectScene::kFirstStage || last > SelectScene::kLastStage || first > last) {
        return false;
    }
    range.first = static_cast<int>(first);
    range.last = static_cast<int>(last);
    return true;
}

bool isFlag(const std::string& argument) {
    return argument.rfind("--", 0) == 0;
}

}  // namespace

CommandLineResult parseCommandLine(const std::vector<std::string>& arguments) {
    HostOptions options;
    CommandLineResult result;
    const auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        // Returns the value after the flag, or null when it is missing.
        const auto next = [&]() -> const std::string* {
            if (i + 1 >= arguments.size() || isFlag(arguments[i + 1])) {
                return nullptr;
            }
            return &arguments[++i];
        };
        const auto missing = [&] { return fail(flag + " needs a value"); };

        if (flag == "--headless") {
            options.isHeadless = true;
        } else if (flag == "--demo") {
            options.isDemo = true;
        } else if (flag == "--debug-physics") {
            options.isDebugPhysics = true;
        } else if (flag == "--watch") {
            options.isWatch = true;
        } else if (flag == "--autoplay") {
            const std::string* value = next();
            if (!value) {
                return missing();
            }
            StageRange range;
            if (!parseStageRange(*value, range)) {
                return fail("--autoplay: '" + *value + "' is not FIRST-LAST, stages " +
                            std::to_string(SelectScene::kFirstStage) + " to " +
                            std::to_string(SelectScene::kLastStage) + " with FIRST not after LAST");
            }
            options.autoplay = range;
        } else if (flag == "--video-ads") {
            const std::string* value = next();
            if (!value) {
                return missing();
            }
            if (*value != "available" && *value != "none" && *value != "fail") {
                return fail("--video-ads: '" + *value + "' is not available, none or fail");
            }
            options.videoAds = *value;
        } else if (flag == "--renderer") {
            const std::string* value = next();
            if (!value) {
                return missing();
            }
            if (*value != "software" && *value != "gles") {
                return fail("--renderer: '" + *value + "' is not software or gles");
            }
            options.renderer = *value;
        } else if (flag == "--help" || flag == "-h") {
            options.isHelp = true;
        } else if (flag == "--frame") {
            const std::string* value = next();
            if (!value) {
                return missing();
            }
            if (!parseFrame(*value, options.frameWidth, options.frameHeight)) {
                return fail("--frame: '" + *value + "' is not WIDTHxHEIGHT in pixels (1 to 8192 each)");
            }
        } else if (flag == "--data-dir" || flag == "--assets" || flag == "--lang" || flag == "--script" ||
                   flag == "--record" || flag == "--shots-dir" || flag == "--report" || flag == "--tree" ||
                   flag == "--stage") {
            const std::string* value = next();
            if (!value) {
                return missing();
            }
            std::string& target = flag == "--data-dir"    ? options.dataDir
                                  : flag == "--assets"    ? options.assetDir
                                  : flag == "--lang"      ? options.language
                                  : flag == "--script"    ? options.scriptFile
                                  : flag == "--record"    ? options.recordFile
                                  : flag == "--shots-dir" ? options.shotsDir
                                  : flag == "--report"    ? options.reportFile
                                  : flag == "--stage"     ? options.stageFile
                                                          : options.treeFile;
            target = *value;
        } else if (flag == "--seconds") {
            const std::string* value = next();
            double seconds = 0.0;
            if (!value) {
                return missing();
            }
            if (!parseDouble(*value, seconds) || seconds < 0.0 || seconds > kMaxSeconds) {
                return fail("--seconds: '" + *value + "' is not a non-negative number of seconds up to 1e9");
            }
            options.seconds = seconds;
        } else if (flag == "--frames") {
            const std::string* value = next();
            long frames = 0;
            if (!value) {
                return missing();
            }
            if (!parseLong(*value, frames) || frames < 0) {
                return fail("--frames: '" + *value + "' is not a non-negative whole number");
            }
            options.frames = frames;
        } else if (flag == "--shot-at") {
            const std::string* time = next();
            const std::string* file = time ? next() : nullptr;
            if (!time || !file) {
                return fail("--shot-at needs a time in seconds and a file name");
            }
            TimedShot shot;
            if (!parseDouble(*time, shot.timeSeconds) || shot.timeSeconds < 0.0 ||
                shot.timeSeconds > kMaxSeconds) {
                return fail("--shot-at: '" + *time + "' is not a non-negative number of seconds up to 1e9");
            }
            shot.file = *file;
            options.shotsAt.push_back(shot);
        } else if (flag == "--check-assets") {
            options.isCheckAssets = true;
            if (const std::string* dir = next()) {
                options.checkAssetsDir = *dir;
            }
        } else {
            return fail("unknown option '" + flag + "' (see --help)");
        }
    }
    if (const std::string problem = stageFileConflict(options); !problem.empty()) {
        return fail(problem);
    }
    result.options = options;
    return result;
}

std::string usageText() {
    return "usage: zentrova [options]\n"
           "  --headless            run without a window (automatic when no display is available)\n"
           "  --frame WxH           device frame in pixels (default 720x1280)\n"
           "  --data-dir DIR        folder of the saved settings (default $XDG_DATA_HOME/zentrova)\n"
           "  --assets DIR          asset folder (default: the installed assets, else the source tree's)\n"
           "  --lang CODE           device language (default: from LANG)\n"
           "  --script FILE         replay an input script: 'TIME EVENT ARGS' lines\n"
           "  --record FILE         write this session's input in the script format\n"
           "  --seconds S           end after S seconds of virtual time\n"
           "  --frames N            end after N frames\n"
           "  --shot-at T FILE      write a screenshot at virtual time T (repeatable)\n"
           "  --shots-dir DIR       a screenshot of every screen once it is ready, and of S in the window\n"
           "  --check-assets [DIR]  load every asset through the engine's readers and report problems\n"
           "  --report FILE         write a JSON report at exit\n"
           "  --tree FILE           write the final node tree as JSON at exit\n"
           "  --autoplay FIRST-LAST play those stages from launch through the screens' buttons, with\n"
           "                        the touch autoplayer; the report gets 'stages' and 'totals'\n"
           "  --demo                the same as --autoplay 1-3\n"
           "  --video-ads MODE      the stand-in rewarded videos: available (default), none or fail\n"
           "  --debug-physics       draw the board's physics bodies from the start (D toggles them)\n"
           "  --renderer NAME       software (SDL, the default) or gles (OpenGL ES 2: EGL headless, an\n"
           "                        SDL GL ES context in a window)\n"
           "  --stage FILE.tmx      the game screen straight on that map, on a throw-away store\n"
           "  --watch               with --stage: build the screen again whenever the file changes\n"
           "keys (window): Escape or Q quit, B background, F foreground, D physics debug drawing,\n"
           "  S screenshot; while a stand-in video shows, a click or any other key skips it;\n"
           "  hold Shift (or Ctrl) for a second finger mirrored through the window centre\n"
           "exit codes: 0 ok, 1 asset check failed, 2 bad option, 3 missing asset folder,\n"
           "  4 bad input script, 5 renderer or screenshot failure, 6 settings folder cannot be created,\n"
           "  7 autoplay's first stage not open on the store, 8 autoplay could not clear a stage,\n"
           "  9 autoplay's progress could not be saved\n"
           "a headless run ends at 'quit', --frames or --seconds; without them one frame after the\n"
           "  script's last line, or after 5 s without a script; --autoplay ends after its last stage\n";
}

}  // namespace desktop

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace desktop {

/// One screenshot requested with `--shot-at T FILE`.
struct TimedShot {
    double timeSeconds = 0.0;  ///< virtual time at which the frame is captured
    std::string file;          ///< PNG path; relative paths go into the shots folder when one is set
};

/// Stages `first` to `last` (1-based, inclusive) of `--autoplay FIRST-LAST`.
struct StageRange {
    int first = 1;  ///< first stage played
    int last = 1;   ///< last stage played, not below `first`
};

/// Everything the `zentrova` command line can ask for, with the defaults of a plain start.
struct HostOptions {
    bool isHeadless = false;             ///< `--headless`, or forced when no display is available
    int frameWidth = 720;                ///< `--frame WxH`: device frame in pixels
    int frameHeight = 1280;              ///< device frame height in pixels
    std::string dataDir;                 ///< `--data-dir`; empty means the platform default
    std::string assetDir;                ///< `--assets`; empty means the default asset folder
    std::string language;                ///< `--lang`; empty means taken from the environment
    std::string scriptFile;              ///< `--script`: input script to replay
    std::string recordFile;              ///< `--record`: where to write the input of this session
    std::optional<double> seconds;       ///< `--seconds`: virtual time after which a run ends
    std::optional<long> frames;          ///< `--frames`: number of frames after which a run ends
    std::vector<TimedShot> shotsAt;      ///< `--shot-at`, in command-line order
    std::string shotsDir;                ///< `--shots-dir`: a screenshot per scene, and relative script shots
    bool isCheckAssets = false;          ///< `--check-assets`
    std::string checkAssetsDir;          ///< folder given to `--check-assets`; empty means the asset folder
    std::string reportFile;              ///< `--report`: JSON report written at exit
    std::string treeFile;                ///< `--tree`: the final node tree as JSON, written at exit
    bool isDemo = false;                 ///< `--demo`: plays stages 1 to 3 on its own, as `--autoplay 1-3`
    std::optional<StageRange> autoplay;  ///< `--autoplay FIRST-LAST`: plays those stages from launch
    std::string videoAds = "available";  ///< `--video-ads`: "available", "none" or "fail"
    std::string renderer = "software";   ///< `--renderer`: "software" (SDL) or "gles" (OpenGL ES 2)
    bool isDebugPhysics = false;         ///< `--debug-physics`: body outlines over the board from the start
    bool isHelp = false;                 ///< `--help`
    std::string stageFile;               ///< `--stage`: the game screen straight on this map file
    bool isWatch = false;                ///< `--watch`: the stage file is loaded again when it changes
};

/// A parsed command line, or the one message that says why it was refused.
struct CommandLineResult {
    std::optional<HostOptions> options;  ///< set when parsing succeeded
    std::string error;                   ///< set when it failed
};

/// Parses the arguments after the program name. Unknown flags, missing or malformed values fail.
[[nodiscard]] CommandLineResult parseCommandLine(const std::vector<std::string>& arguments);

/// The `--help` text.
std::string usageText();

}  // namespace desktop

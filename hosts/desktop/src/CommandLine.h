#pragma once

#include <cstdint>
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
    std::optional<std::int64_t> frames;  ///< `--frames`: number of frames after which a run ends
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
    bool isVerbose = false;              ///< `--verbose`: debug lines on stderr in `--stage` mode too
    bool isWatch = false;                ///< `--watch`: the stage file is loaded again when it changes
};

/// A parsed command line, or the one message that says why it was refused.
struct CommandLineResult {
    std::optional<HostOptions> options;  ///< set when parsing succeeded
    std::string error;                   ///< set when it failed
};

/// How many values follow an option's flag.
enum class OptionValues {
    None,      ///< a switch
    One,       ///< exactly one value
    Optional,  ///< one value when the next argument is not a flag
    Two,       ///< exactly two values
};

/// One option of the command line: what `--help` says of it and how the parser stores it. The parser,
/// the usage text (and so the manual page) are made from one table of these.
struct CommandLineOption {
    const char* flag;      ///< "--frame"
    const char* alias;     ///< another spelling ("-h"), or null
    OptionValues values;   ///< how many values follow the flag
    const char* argument;  ///< the values' names in the usage text ("WxH", "[DIR]"), empty for a switch
    const char* help;      ///< the usage text's description, lines apart by '\n'
    /// Stores the values (empty when absent); returns why they are refused, empty when they are fine.
    std::string (*apply)(HostOptions& options, const std::string& value, const std::string& second);
    const char* missing = "a value";  ///< what the refusal of a missing value says the flag needs
};

/// Every option of `zentrova`, in the order of the usage text.
const std::vector<CommandLineOption>& commandLineOptions();

/// Parses the arguments after the program name. Unknown flags, missing or malformed values fail.
[[nodiscard]] CommandLineResult parseCommandLine(const std::vector<std::string>& arguments);

/// The `--help` text.
std::string usageText();

}  // namespace desktop

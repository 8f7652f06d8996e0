/*
 * Turns script text into a time-ordered list of events, and events back into script text. A file
 * is read whole within a size limit, split into lines and words, and each line is checked on its
 * own before its time is compared with the one before; the first bad line discards everything read
 * so far. The recorder writes through formatScriptEvent(), which shares its table of event names
 * with the parser, so a recorded session can be read back as a script. frameForTime() then maps
 * script times to frames.
 */
#include "InputScript.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/base/ParseNumber.h"

namespace desktop {
namespace {

struct EventSpelling {
    const char* name;
    ScriptEventType type;
};

// Read in both directions, by name when parsing and by type when writing, so a new event type
// needs its row here; without one it would be written as "?".
constexpr EventSpelling kSpellings[] = {
    {"down", ScriptEventType::Down},
    {"move", ScriptEventType::Move},
    {"up", ScriptEventType::Up},
    {"cancel", ScriptEventType::Cancel},
    {"background", ScriptEventType::Background},
    {"foreground", ScriptEventType::Foreground},
    {"shot", ScriptEventType::Shot},
    {"quit", ScriptEventType::Quit},
};

bool isTouch(ScriptEventType type) {
    return type == ScriptEventType::Down || type == ScriptEventType::Move || type == ScriptEventType::Up ||
           type == ScriptEventType::Cancel;
}

// A finite number, the whole text; what is not a number reads as NaN.
bool toDouble(const std::string& text, double& out) {
    // With NaN standing in for bad text, the one finite test below refuses both that and an
    // infinity. `out` is overwritten even on failure.
    out = engine::parseNumber<double>(text).value_or(std::nan(""));
    return std::isfinite(out);
}

// Accepts 0 to 1000000 and leaves `out` untouched otherwise.
bool toInt(const std::string& text, int& out) {
    const std::optional<int> number = engine::parseNumber<int>(text);
    if (!number || *number < 0 || *number > 1000000) {
        return false;
    }
    out = *number;
    return true;
}

// Longer than any session, and small enough that frame numbers of 60 or more frames per second fit a
// std::int64_t with room to spare.
constexpr double kMaxTimeSeconds = 1e9;
// An error quotes the bad word; a std::int64_t one is cut in its middle, keeping what the error says after
// it.
constexpr std::size_t kErrorHead = 100;
constexpr std::size_t kErrorTail = 80;

// Up to 180 characters pass whole; anything longer becomes 183: the first 100, three dots and the
// last 80.
std::string shortened(const std::string& text) {
    if (text.size() <= kErrorHead + kErrorTail) {
        return text;
    }
    return text.substr(0, kErrorHead) + "..." + text.substr(text.size() - kErrorTail);
}

// A position must survive the trip to a float, since the recorder writes it back from one: below the
// largest float plus half a step it rounds to a finite float, from there on to infinity.
bool isFloatPosition(double value) {
    // The largest float is 0x1.fffffep127 and this is half a step above it. The tie itself rounds
    // to infinity, hence the strict comparison.
    constexpr double kFirstOverflow = 0x1.ffffffp127;
    return std::fabs(value) < kFirstOverflow;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Parses one non-blank, non-comment line; returns the reason on failure.
std::string parseLine(const std::vector<std::string>& words, ScriptEvent& event) {
    // The caller passes at least one word. On failure `event` may be partly filled, and the caller
    // drops it.
    if (!toDouble(words[0], event.timeSeconds) || event.timeSeconds < 0.0 ||
        event.timeSeconds > kMaxTimeSeconds) {
        return "time '" + words[0] + "' is not a non-negative number of seconds up to 1e9";
    }
    if (words.size() < 2) {
        return "no event after the time";
    }
    const EventSpelling* spelling = nullptr;
    for (const EventSpelling& s : kSpellings) {
        if (words[1] == s.name) {
            spelling = &s;
        }
    }
    if (!spelling) {
        return "unknown event '" + words[1] + "'";
    }
    event.type = spelling->type;
    // Cannot wrap below zero, since fewer than two words were refused above.
    const std::size_t argumentCount = words.size() - 2;
    if (isTouch(event.type)) {
        if (argumentCount != 3) {
            return words[1] + " needs ID X Y";
        }
        double x = 0.0;
        double y = 0.0;
        if (!toInt(words[2], event.touchId)) {
            return "touch id '" + words[2] + "' is not a whole number from 0";
        }
        if (!toDouble(words[3], x) || !toDouble(words[4], y) || !isFloatPosition(x) || !isFloatPosition(y)) {
            return "position '" + words[3] + " " + words[4] + "' is not two numbers in a float's range";
        }
        event.x = static_cast<float>(x);
        event.y = static_cast<float>(y);
        return {};
    }
    if (event.type == ScriptEventType::Shot) {
        if (argumentCount != 1) {
            return "shot needs one FILE.png";
        }
        if (!endsWith(words[2], ".png")) {
            return "shot file '" + words[2] + "' does not end in .png";
        }
        event.file = words[2];
        return {};
    }
    if (argumentCount != 0) {
        return words[1] + " takes no arguments";
    }
    return {};
}

}  // namespace

ScriptParseResult parseInputScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    double lastTime = 0.0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Measured before the carriage return is dropped, so that character counts towards the
        // limit.
        if (line.size() > kMaxScriptLineLength) {
            result.events.clear();
            result.errorLine = lineNumber;
            result.error = "longer than the limit of " + std::to_string(kMaxScriptLineLength) + " characters";
            return result;
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream wordStream(line);
        std::vector<std::string> words;
        for (std::string word; wordStream >> word;) {
            words.push_back(word);
        }
        // A comment may be indented but must have the line to itself: in "2 quit # end" the last
        // two words count as arguments, and the line is refused.
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        ScriptEvent event;
        event.lineNumber = lineNumber;
        std::string reason = parseLine(words, event);
        // Equal times are allowed and keep their order in the file. Starting from 0 never refuses
        // the first event, as negative times are already out.
        if (reason.empty() && event.timeSeconds < lastTime) {
            reason = "time " + words[0] + " is earlier than the line before";
        }
        if (!reason.empty()) {
            result.events.clear();
            result.errorLine = lineNumber;
            result.error = shortened(reason);
            return result;
        }
        lastTime = event.timeSeconds;
        result.events.push_back(event);
    }
    return result;
}

ScriptParseResult readInputScript(const std::string& path, bool& isReadable) {
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    // On Linux a directory can be opened as a stream and only fails when read, which would pass
    // for an empty script without this test.
    isReadable = static_cast<bool>(in) && !std::filesystem::is_directory(path, error);
    if (!isReadable) {
        ScriptParseResult result;
        result.error = "cannot be read";
        return result;
    }
    // Read in pieces up to the limit, so that an endless source (a device, a pipe) cannot grow us.
    std::string text;
    char piece[65536];
    // The last, short piece makes read() fail yet leaves its bytes counted, so gcount() keeps it;
    // the next attempt counts 0 and ends the loop.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes) {
            // `isReadable` stays true and `errorLine` 0 here, so only `error` shows that the
            // script was refused.
            ScriptParseResult result;
            result.error = "longer than the limit of " + std::to_string(kMaxScriptBytes) + " bytes";
            return result;
        }
    }
    return parseInputScript(text);
}

const char* scriptEventName(ScriptEventType type) {
    for (const EventSpelling& s : kSpellings) {
        if (s.type == type) {
            return s.name;
        }
    }
    return "?";
}

std::string formatScriptEvent(const ScriptEvent& event) {
    // Microseconds are far below a frame; %.9g keeps every float position exactly.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.6f", event.timeSeconds);
    std::string line = buffer;
    // Stops at the decimal point, so 1.500000 becomes 1.5 and 100.000000 becomes 100 rather than
    // 1.
    while (line.back() == '0') {
        line.pop_back();
    }
    if (line.back() == '.') {
        line.pop_back();
    }
    line = line + " " + scriptEventName(event.type);
    if (isTouch(event.type)) {
        std::snprintf(buffer, sizeof buffer, " %d %.9g %.9g", event.touchId, static_cast<double>(event.x),
                      static_cast<double>(event.y));
        line += buffer;
    } else if (event.type == ScriptEventType::Shot) {
        line += " " + event.file;
    }
    return line;
}

// At 60 frames per second, frame 1 is written as 0.016667, which multiplies to 1.00002; less the
// tolerance it rounds up to 1, where it would otherwise slip to frame 2. Time 0 gives frame 0.
std::int64_t frameForTime(double timeSeconds, double framesPerSecond) {
    // The tolerance absorbs the rounding of times printed from frame counts.
    return static_cast<std::int64_t>(std::ceil(timeSeconds * framesPerSecond - 1e-3));
}

// A failure of this last close can no longer be seen; call close() and then hasFailed() to learn
// of it.
ScriptRecorder::~ScriptRecorder() {
    close();
}

bool ScriptRecorder::open(const std::string& path) {
    close();
    // Cleared after closing the earlier file, so its failure does not count against the new one.
    m_hasFailed = false;
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        return false;
    }
    // The leading '#' makes the parser skip this line. Flushing at once lets a file that cannot
    // take data fail here rather than at the first event.
    if (std::fputs("# zentrova input script: TIME EVENT ARGS (seconds of virtual time, frame pixels)\n",
                   m_file) < 0 ||
        std::fflush(m_file) != 0) {
        close();
        return false;
    }
    return true;
}

void ScriptRecorder::record(const ScriptEvent& event) {
    if (!m_file) {
        return;
    }
    // A failure is remembered, but later events are still tried.
    if (std::fprintf(m_file, "%s\n", formatScriptEvent(event).c_str()) < 0 || std::fflush(m_file) != 0) {
        m_hasFailed = true;
    }
}

void ScriptRecorder::close() {
    if (m_file) {
        // fclose() writes out what is still buffered, so it can fail too. The pointer is cleared
        // either way, as the stream is gone, and a second call does nothing.
        if (std::fclose(m_file) != 0) {
            m_hasFailed = true;
        }
        m_file = nullptr;
    }
}

}  // namespace desktop

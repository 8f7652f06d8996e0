#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

/// What one script line asks for.
enum class ScriptEventType { Down, Move, Up, Cancel, Background, Foreground, Shot, Quit };

/// One line of an input script: `TIME EVENT ARGS`.
struct ScriptEvent {
    double timeSeconds = 0.0;  ///< virtual time at which the event happens
    ScriptEventType type = ScriptEventType::Quit;
    int touchId = 0;     ///< finger of down/move/up/cancel
    float x = 0.0f;      ///< frame pixels from the left edge
    float y = 0.0f;      ///< frame pixels from the top edge
    std::string file;    ///< PNG file of `shot`
    int lineNumber = 0;  ///< line of the script it came from (0 when built in code)
};

/// A parsed script, or the first line that could not be read.
struct ScriptParseResult {
    std::vector<ScriptEvent> events;  ///< in time order
    int errorLine = 0;                ///< 1-based line of the error; 0 when the script is good
    std::string error;                ///< why that line was refused
};

/// Parses script text. Blank lines and lines starting with '#' are skipped; times may not go backwards.
[[nodiscard]] ScriptParseResult parseInputScript(const std::string& text);
/// Reads and parses a script file; an unreadable file is reported as an error on line 0.
[[nodiscard]] ScriptParseResult readInputScript(const std::string& path, bool& isReadable);

/// Name of an event type as scripts spell it ("down", "shot", ...).
const char* scriptEventName(ScriptEventType type);
/// One event written as a script line (no newline): times to the microsecond, positions as floats exactly.
std::string formatScriptEvent(const ScriptEvent& event);

/// What an input script may be: past these it is refused as a bad script.
constexpr std::size_t kMaxScriptBytes = 16u << 20;
constexpr std::size_t kMaxScriptLineLength = 4096;

/// Converts a script time to the frame before which the event is dispatched, at `framesPerSecond`.
/// Frame k starts at virtual time k / framesPerSecond; an event fires before the first frame starting at
/// or after its time.
std::int64_t frameForTime(double timeSeconds, double framesPerSecond);

/// Writes the input of a session in the script format, one line per event, flushed as it goes
/// so that a session that crashes still leaves its input behind.
class ScriptRecorder {
public:
    ScriptRecorder() = default;
    ~ScriptRecorder();
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    /// Opens (truncates) `path` and writes a header comment; false when the file cannot be written.
    [[nodiscard]] bool open(const std::string& path);
    /// True while a file is open.
    bool isOpen() const { return m_file != nullptr; }
    /// Appends one event.
    void record(const ScriptEvent& event);
    /// Closes the file.
    void close();
    /// True once a write or the close has failed (a full disk): the recording is incomplete.
    bool hasFailed() const { return m_hasFailed; }

private:
    std::FILE* m_file = nullptr;
    bool m_hasFailed = false;
};

}  // namespace desktop

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Log priorities, numbered as the Android log numbers them.
enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6, Fatal = 7 };

/// One line as the logger received it.
struct LogRecord {
    LogPriority priority = LogPriority::Debug;
    std::string tag;
    std::string message;
};

/// Receives every log line; installed with `setLogSink`, e.g. by tests to capture lines.
using LogSink = std::function<void(const LogRecord&)>;

/// Writes one line with a priority and a tag to stderr (unless muted) and to the installed sink.
void logWrite(LogPriority priority, const std::string& tag, const std::string& message);
/// printf-style form of `logWrite`.
void logPrint(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
/// The engine's debug log (tag "engine", debug priority), printf-style.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Installs `sink` (replacing any previous one; an empty function removes it). Thread-safe.
void setLogSink(LogSink sink);
/// Turns the copy to stderr off or on (tests mute it to keep their output short).
void setLogToStderr(bool enabled);
/// Lines below `priority` are not copied to stderr (the sink still receives them); Verbose copies all.
void setLogStderrPriority(LogPriority priority);

/// Captures every log line while alive and restores the previous sink afterwards (for tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Lines captured so far, oldest first.
    std::vector<LogRecord> records() const;
    /// Number of captured lines whose message contains `text`.
    int count(const std::string& text) const;
    /// Forgets what was captured.
    void clear();

private:
    struct State;
    std::shared_ptr<State> m_state;
    LogSink m_previous;
};

}  // namespace engine

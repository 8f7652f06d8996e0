/*
 * Formats log lines and passes them to stderr and to one replaceable sink. The printf-style
 * functions build the message and end in logWrite, which copies the shared settings under one
 * mutex and does its output after releasing it. LogCapture puts itself in front of the current
 * sink, keeps a copy of the records for inspection and passes them on, until its destructor brings
 * the earlier sink back.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {
std::mutex g_logMutex;
LogSink g_sink;
bool g_toStderr = true;
LogPriority g_stderrPriority = LogPriority::Verbose;

const char* priorityLetter(LogPriority priority) {
    switch (priority) {
        case LogPriority::Verbose:
            return "V";
        case LogPriority::Debug:
            return "D";
        case LogPriority::Info:
            return "I";
        case LogPriority::Warn:
            return "W";
        case LogPriority::Error:
            return "E";
        case LogPriority::Fatal:
            return "F";
    }
    return "?";
}

std::string formatArgs(const char* format, va_list args) {
    // Most lines fit the buffer and are formatted once; a longer one is formatted again at its length.
    char buffer[256];
    va_list copy;
    // vsnprintf uses up the list it is given, so the first pass works on a copy and leaves args
    // intact for a second.
    va_copy(copy, args);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    // A formatting error, reported as a negative length, gives an empty message just as an empty
    // result does.
    if (length <= 0) {
        return {};
    }
    // The buffer also holds the terminating zero: 255 characters fit, while 256 need the second
    // pass.
    if (static_cast<std::size_t>(length) < sizeof buffer) {
        return std::string(buffer, static_cast<std::size_t>(length));
    }
    // One byte more than the text, for the zero vsnprintf writes; the resize below cuts it off
    // again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
    return text;
}
}  // namespace

void logWrite(LogPriority priority, const std::string& tag, const std::string& message) {
    LogSink sink;
    bool toStderr = false;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        // The sink is copied and called without the lock, so it may itself log or change the
        // settings without a deadlock. A call already under way can therefore still reach a sink
        // that has just been replaced.
        sink = g_sink;
        // The priority threshold holds for stderr alone; the sink gets records of every priority.
        toStderr = g_toStderr && priority >= g_stderrPriority;
    }
    if (toStderr) {
        std::fprintf(stderr, "%s/%s: %s\n", priorityLetter(priority), tag.c_str(), message.c_str());
    }
    if (sink) {
        sink(LogRecord{priority, tag, message});
    }
}

void logPrint(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = formatArgs(format, args);
    va_end(args);
    logWrite(priority, tag ? tag : "", message);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = formatArgs(format, args);
    va_end(args);
    logWrite(LogPriority::Debug, "engine", message);
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_sink = std::move(sink);
}

void setLogToStderr(bool enabled) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_toStderr = enabled;
}

void setLogStderrPriority(LogPriority priority) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_stderrPriority = priority;
}

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<LogRecord> records;
};

LogCapture::LogCapture() : m_state(std::make_shared<State>()) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    m_previous = g_sink;
    // A copy of the sink taken by logWrite may run on another thread after this capture is gone.
    // The weak pointer lets it skip the recording then, instead of touching freed state.
    std::weak_ptr<State> weak = m_state;
    LogSink previous = m_previous;
    g_sink = [weak, previous](const LogRecord& record) {
        if (auto state = weak.lock()) {
            // Released before the previous sink runs, so that sink may read this capture.
            std::lock_guard<std::mutex> stateLock(state->mutex);
            state->records.push_back(record);
        }
        if (previous) {
            previous(record);
        }
    };
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    // Captures must end in the reverse order of their creation, because each puts back the sink it
    // found when it was built.
    g_sink = m_previous;
}

std::vector<LogRecord> LogCapture::records() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->records;
}

int LogCapture::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    int n = 0;
    for (const LogRecord& r : m_state->records) {
        // Counts records that contain the text: a message holding it twice adds 1.
        n += r.message.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->records.clear();
}

}  // namespace engine

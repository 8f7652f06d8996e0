/*
 * A log sink copies each record into a bounded queue, and the JSON reader takes the same mutex, so
 * it sees a consistent set of lines while other threads log. Nothing is kept before
 * startJniLogRecord has run.
 */
#include "platform/jni/JniLogRecord.h"

#include <deque>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace engine {

namespace {
// Enough for a long test run; the oldest lines go first.
constexpr std::size_t kMaxLines = 20000;

std::mutex g_mutex;
std::deque<LogRecord> g_lines;
}  // namespace

void startJniLogRecord() {
    setLogSink([](const LogRecord& record) {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_lines.push_back(record);
        if (g_lines.size() > kMaxLines) {
            g_lines.pop_front();
        }
    });
}

std::string jniLogRecordJson() {
    nlohmann::json lines = nlohmann::json::array();
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const LogRecord& record : g_lines) {
        lines.push_back({{"priority", static_cast<int>(record.priority)},
                         {"tag", record.tag},
                         {"message", record.message}});
    }
    return lines.dump();
}

}  // namespace engine

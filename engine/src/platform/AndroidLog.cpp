#include "engine/platform/AndroidLog.h"

#if !defined(__ANDROID__)

#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
// Android logs "unknown" and "default" at its default priority, which is debug for apps.
engine::LogPriority toEnginePriority(int priority) {
    if (priority >= ANDROID_LOG_FATAL) {
        return engine::LogPriority::Fatal;
    }
    if (priority <= ANDROID_LOG_DEFAULT) {
        return engine::LogPriority::Debug;
    }
    return static_cast<engine::LogPriority>(priority);
}
}  // namespace

extern "C" int __android_log_write(int priority, const char* tag, const char* text) {
    if (priority >= ANDROID_LOG_SILENT) {
        return 0;
    }
    const char* message = text ? text : "";
    engine::logWrite(toEnginePriority(priority), tag ? tag : "", message);
    return static_cast<int>(std::strlen(message));
}

extern "C" int __android_log_print(int priority, const char* tag, const char* format, ...) {
    // Android cuts a printed line at 1023 bytes; so does the shim.
    char text[1024] = "";
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
    }
    return __android_log_write(priority, tag, text);
}

#endif

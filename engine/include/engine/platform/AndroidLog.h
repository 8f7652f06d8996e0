#pragma once

// The Android log call. On Android the system header is used; elsewhere a shim with the same signature
// and priority numbers writes through the engine log, keeping tag and priority.
#if defined(__ANDROID__)
#include <android/log.h>
#else

/// Android's log priorities, same names and numbers.
enum android_LogPriority {
    ANDROID_LOG_UNKNOWN = 0,
    ANDROID_LOG_DEFAULT = 1,
    ANDROID_LOG_VERBOSE = 2,
    ANDROID_LOG_DEBUG = 3,
    ANDROID_LOG_INFO = 4,
    ANDROID_LOG_WARN = 5,
    ANDROID_LOG_ERROR = 6,
    ANDROID_LOG_FATAL = 7,
    ANDROID_LOG_SILENT = 8,
};

extern "C" {
/// Writes `text` with `priority` and `tag`; returns the number of bytes written (0 when silent).
int __android_log_write(int priority, const char* tag, const char* text);
/// printf-style form of `__android_log_write`.
int __android_log_print(int priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
}

#endif

#pragma once

#include <string>

namespace engine {

/// Starts keeping the log lines of the process (up to a bound) so that the Java host can read them.
void startJniLogRecord();
/// The kept lines as a JSON array of {"priority", "tag", "message"}, oldest first.
std::string jniLogRecordJson();

}  // namespace engine

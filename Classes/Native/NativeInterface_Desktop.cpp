/*
 * Stands in for the host application on desktop: each C function except launchUrlJNI turns its
 * call into a HostRequest, logs it and appends it to one list shared by the process. The query
 * functions read that list, either directly or as text lines, and it grows until it is cleared.
 */
#include "Native/NativeInterface_Desktop.h"

#include <utility>

#include "Native/NativeInterface_Jni.h"
#include "engine/base/Log.h"

namespace NativeExt {

namespace {
constexpr const char* kLogTag = "NativeInterface";

// The list is a local static, so it is built on first use and is ready even for a request made
// during static initialisation.
std::vector<HostRequest>& requests() {
    static std::vector<HostRequest> recorded;
    return recorded;
}

// Describes the request before moving it into the list, since a moved-from request would log
// without its contents.
void record(const char* name, engine::ValueVector arguments = {}) {
    HostRequest request{name, std::move(arguments)};
    engine::logWrite(engine::LogPriority::Debug, kLogTag, "desktop host: " + request.describe());
    requests().push_back(std::move(request));
}

// A null pointer is recorded as an empty string, because building a std::string from null is
// undefined.
engine::Value text(const char* value) {
    return engine::Value(std::string(value ? value : ""));
}
}  // namespace

// Joins the arguments with commas and quotes only strings, so the text "5" and the number 5
// differ; quotes inside a string are not escaped. With no arguments the result is
// "launchReview()".
std::string HostRequest::describe() const {
    std::string line = name + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) {
            line += ", ";
        }
        const engine::Value& argument = arguments[i];
        line += argument.getType() == engine::Value::Type::String ? "\"" + argument.asString() + "\""
                                                                  : argument.asString();
    }
    return line + ")";
}

// Returns the live list, not a copy: later requests show up in it, and they may move its elements,
// so don't keep references to single entries.
const std::vector<HostRequest>& getDesktopHostRequests() {
    return requests();
}

std::vector<std::string> describeDesktopHostRequests() {
    std::vector<std::string> lines;
    for (const HostRequest& request : requests()) {
        lines.push_back(request.describe());
    }
    return lines;
}

void clearDesktopHostRequests() {
    requests().clear();
}

}  // namespace NativeExt

using NativeExt::record;
using NativeExt::text;

extern "C" {

void launchTwitterJNI(const char* message) {
    record("launchTwitter", {text(message)});
}

void launchTwitterWithImageJNI(const char* message, const char* image) {
    record("launchTwitterWithImage", {text(message), text(image)});
}

void launchUrlJNI(const char* /*url*/) {}

void launchReviewJNI() {
    record("launchReview");
}

void showIconAdJNI(int kind) {
    record("showIconAd", {engine::Value(kind)});
}

void showAdSplashJNI(int kind) {
    record("showAdSplash", {engine::Value(kind)});
}

void showAdSplashEndingJNI(int kind) {
    record("showAdSplashEnding", {engine::Value(kind)});
}

void rankingAllLeaderBoardJNI() {
    record("showAllLeaderBoard");
}

void rankingLeaderBoardJNI(int board) {
    record("showLeaderBoard", {engine::Value(board)});
}

void rankingReportScoreJNI(int score, int board) {
    record("reportScore", {engine::Value(score), engine::Value(board)});
}

void rankingReportAchievementJNI(int achievement) {
    record("reportAchievement", {engine::Value(achievement)});
}

void sendStartTrackingJNI(int stage) {
    record("sendStartTracking", {engine::Value(stage)});
}

void sendClearTrackingJNI(int stage) {
    record("sendClearTracking", {engine::Value(stage)});
}
}

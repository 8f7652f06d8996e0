#include "VideoAd/VideoAdUtil_Jni.h"

#include "VideoAd/VideoAdUtil_Android.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/jni/JniHelper.h"

namespace {

constexpr const char* kSourcePath = "jni/../../../Classes/VideoAd/VideoAdUtil_Jni";

bool callBoolean(const char* name, int line) {
    engine::JniHelper::StaticMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, ZENTROVA_JNI_VIDEOAD_CLASS, name, "()Z")) {
        engine::log("%s %d: error to get methodInfo", kSourcePath, line);
        return false;
    }
    const jboolean answer = info.env->CallStaticBooleanMethod(info.classId, info.methodId);
    const bool failed = engine::JniHelper::clearPendingException(info.env, "VideoAdUtil", name);
    info.env->DeleteLocalRef(info.classId);
    return !failed && answer != JNI_FALSE;
}

// Reports come on the host's threads; nothing of the game sees them before the main thread does.
// Without a running engine (not yet started, or being shut down) no request can be waiting, and
// creating the director from a host thread would race the main thread, so such a report is dropped.
template <typename Report>
void onMainThread(const char* name, Report report) {
    const bool queued = engine::Director::performInMainThreadIfRunning(
        [report] { report(VideoAdUtil_Android::sharedInstance()); });
    if (!queued) {
        engine::log("%s dropped: the engine is not running", name);
    }
}

}  // namespace

bool showAdVideoJNI() {
    return callBoolean("showAdVideo", __LINE__);
}

bool getIsVideoAvailableJNI() {
    return callBoolean("getIsVideoAvailable", __LINE__);
}

extern "C" {

JNIEXPORT void JNICALL ZENTROVA_JNI_VIDEOAD_EXPORT(reportVideoAdAvailable)(JNIEnv*, jobject) {
    engine::log("reportVideoAdAvailable");
    onMainThread("reportVideoAdAvailable", [](VideoAdUtil_Android& util) { util.reportVideoAdAvailable(); });
}

JNIEXPORT void JNICALL ZENTROVA_JNI_VIDEOAD_EXPORT(didVideoAdShowFinish)(JNIEnv*, jobject,
                                                                         jboolean succeeded) {
    engine::log("didVideoAdShowFinish");
    const bool watched = succeeded != JNI_FALSE;
    onMainThread("didVideoAdShowFinish",
                 [watched](VideoAdUtil_Android& util) { util.didVideoAdShowFinish(watched); });
}

JNIEXPORT void JNICALL ZENTROVA_JNI_VIDEOAD_EXPORT(reportVideoAdClosed)(JNIEnv*, jobject) {
    engine::log("reportVideoAdClosed");
    onMainThread("reportVideoAdClosed", [](VideoAdUtil_Android& util) { util.reportVideoAdClosed(); });
}

}  // extern "C"

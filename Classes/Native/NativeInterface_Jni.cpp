// The host calls over JNI: each C function looks up a static method of the host activity class and calls
// it. Failures are logged under "NativeInterface" and the request is dropped.

#include "Native/NativeInterface_Jni.h"

#include <jni.h>

#include "engine/platform/AndroidLog.h"
#include "engine/platform/jni/JniHelper.h"
#include "zentrova/JniNames.h"

namespace {

constexpr const char* kTag = "NativeInterface";
constexpr const char* kActivityClass = ZENTROVA_JNI_ACTIVITY_CLASS;

// Holds what one static call needs. The environment pointer is valid only on the thread that
// fetched it, and the class is a local reference that `callVoid` releases, so a filled struct
// serves one call on the same thread and is not kept.
struct MethodInfo {
    JNIEnv* env = nullptr;
    jclass classId = nullptr;
    jmethodID methodId = nullptr;
};

// The argument may stay null for a format without a placeholder, because printf-style formatting
// ignores surplus arguments.
void logDebug(const char* format, const char* argument = nullptr) {
    __android_log_print(ANDROID_LOG_DEBUG, kTag, format, argument);
}

// A pending exception would make every later JNI call illegal: describe it and clear it.
void clearException(JNIEnv* env, const char* context) {
    engine::JniHelper::clearPendingException(env, kTag, context);
}

// Returns the calling thread's JNI environment, or null when there is no VM or the thread cannot
// be attached. A failed `GetEnv` is logged but not final: a thread the VM does not know yet is
// attached below. On a thread that is already attached, `AttachCurrentThread` just hands back its
// environment.
JNIEnv* getEnv() {
    JavaVM* vm = engine::JniHelper::getJavaVM();
    if (!vm) {
        logDebug("Failed to get the environment using GetEnv()");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
        logDebug("Failed to get the environment using GetEnv()");
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) < 0) {
        logDebug("Failed to get the environment using AttachCurrentThread()");
        return nullptr;
    }
    return env;
}

jclass findActivityClass(JNIEnv* env) {
    jclass classId = env->FindClass(kActivityClass);
    if (!classId) {
        // A failed `FindClass` leaves a Java exception pending, so it is cleared before the null
        // result goes back.
        clearException(env, kActivityClass);
        logDebug("Failed to find class of %s", kActivityClass);
    }
    return classId;
}

// Resolves a static method of the activity by its name and exact JNI signature, for example
// "(II)V" for two ints and no result. `info` is written only on full success. On true the caller
// owns the class reference, which `callVoid` gives back.
bool getMethod(MethodInfo& info, const char* name, const char* signature) {
    JNIEnv* env = getEnv();
    if (!env) {
        return false;
    }
    jclass classId = findActivityClass(env);
    if (!classId) {
        return false;
    }
    jmethodID methodId = env->GetStaticMethodID(classId, name, signature);
    if (!methodId) {
        clearException(env, name);
        logDebug("Failed to find static method id of %s", name);
        // The caller gets no handle to the class on failure, so the reference has to be released
        // here.
        env->DeleteLocalRef(classId);
        return false;
    }
    info = MethodInfo{env, classId, methodId};
    return true;
}

// Calls a static void method with already converted arguments, then releases the class reference.
template <typename... Args>
void callVoid(const MethodInfo& info, const char* name, Args... args) {
    info.env->CallStaticVoidMethod(info.classId, info.methodId, args...);
    clearException(info.env, name);
    info.env->DeleteLocalRef(info.classId);
}

void callWithInt(const char* name, int value) {
    MethodInfo info;
    if (getMethod(info, name, "(I)V")) {
        callVoid(info, name, static_cast<jint>(value));
    }
}

void callWithoutArguments(const char* name) {
    MethodInfo info;
    if (getMethod(info, name, "()V")) {
        callVoid(info, name);
    }
}

}  // namespace

extern "C" {

void launchTwitterJNI(const char* text) {
    MethodInfo info;
    if (!getMethod(info, "launchTwitter", "(Ljava/lang/String;)V")) {
        return;
    }
    // The string is made only after the lookup has succeeded, so the early return has nothing to
    // release. A null text is sent as an empty string.
    jstring javaText = engine::JniHelper::newString(info.env, text ? text : "");
    callVoid(info, "launchTwitter", javaText);
    // `callVoid` releases the class but not its arguments. Local references live until native code
    // returns to Java, so they would pile up on a thread that stays native.
    info.env->DeleteLocalRef(javaText);
}

void launchTwitterWithImageJNI(const char* text, const char* image) {
    MethodInfo info;
    if (!getMethod(info, "launchTwitterWithImage", "(Ljava/lang/String;Ljava/lang/String;)V")) {
        return;
    }
    jstring javaText = engine::JniHelper::newString(info.env, text ? text : "");
    jstring javaImage = engine::JniHelper::newString(info.env, image ? image : "");
    callVoid(info, "launchTwitterWithImage", javaText, javaImage);
    info.env->DeleteLocalRef(javaText);
    info.env->DeleteLocalRef(javaImage);
}

void launchUrlJNI(const char*) {}

void launchReviewJNI() {
    callWithoutArguments("launchReview");
}

void showIconAdJNI(int kind) {
    callWithInt("showIconAd", kind);
}

void showAdSplashJNI(int kind) {
    callWithInt("showAdSplash", kind);
}

void showAdSplashEndingJNI(int kind) {
    callWithInt("showAdSplashEnding", kind);
}

void rankingAllLeaderBoardJNI() {
    callWithoutArguments("showAllLeaderBoard");
}

void rankingLeaderBoardJNI(int board) {
    callWithInt("showLeaderBoard", board);
}

// Both arguments are ints, so the signature cannot catch a swap: the score goes first, then the
// board.
void rankingReportScoreJNI(int score, int board) {
    MethodInfo info;
    if (getMethod(info, "reportScore", "(II)V")) {
        callVoid(info, "reportScore", static_cast<jint>(score), static_cast<jint>(board));
    }
}

void rankingReportAchievementJNI(int achievement) {
    callWithInt("reportAchievement", achievement);
}

void sendStartTrackingJNI(int stage) {
    callWithInt("sendStartTracking", stage);
}

void sendClearTrackingJNI(int stage) {
    callWithInt("sendClearTracking", stage);
}

}  // extern "C"

/*
 * Forwards sound operations from C++ to static Java methods of the class `kAudioClass`. Operations
 * that take a file first turn it into a full path with `soundPath` and stop there when none is
 * found. A `StaticCall` then looks up the class and method as it is built, makes the call, and
 * drops the class reference when it leaves scope, so no lookup is kept between operations. Java
 * exceptions are cleared after a failed lookup and after the call itself, so a failing host costs
 * a log line and yields nothing, false or 0.
 */
#include "platform/jni/JniAudioEngine.h"

#include <jni.h>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/AndroidLog.h"
#include "engine/platform/jni/JniHelper.h"
#include "zentrova/JniNames.h"

namespace engine {
namespace {

constexpr const char* kTag = "AudioEngine";
constexpr const char* kAudioClass = ZENTROVA_JNI_AUDIO_CLASS;

// A static method of the audio class, looked up for one call; the class reference goes with it.
class StaticCall {
public:
    // Stops at the first step that fails. `m_method` is set last, so it alone tells whether the
    // whole lookup succeeded, and that is what `isReady` tests.
    StaticCall(const char* name, const char* signature) {
        m_env = JniHelper::getEnv();
        if (!m_env) {
            __android_log_print(ANDROID_LOG_DEBUG, kTag, "Failed to get the environment for %s", name);
            return;
        }
        m_class = m_env->FindClass(kAudioClass);
        if (!m_class) {
            // A failed `FindClass` leaves a Java exception pending, and most JNI functions must
            // not be called until it is cleared.
            JniHelper::clearPendingException(m_env, kTag, kAudioClass);
            __android_log_print(ANDROID_LOG_DEBUG, kTag, "Failed to find class of %s", kAudioClass);
            return;
        }
        m_method = m_env->GetStaticMethodID(m_class, name, signature);
        if (!m_method) {
            JniHelper::clearPendingException(m_env, kTag, name);
            __android_log_print(ANDROID_LOG_DEBUG, kTag, "Failed to find static method id of %s", name);
        }
    }
    ~StaticCall() {
        // `m_class` is set only after `m_env` passed its null check, so a class reference implies
        // a usable environment. Deleting it here matters on native threads that do not return to
        // Java, where local references would otherwise pile up.
        if (m_class) {
            m_env->DeleteLocalRef(m_class);
        }
    }
    // A copy would delete the same local reference a second time.
    StaticCall(const StaticCall&) = delete;
    StaticCall& operator=(const StaticCall&) = delete;

    bool isReady() const { return m_method != nullptr; }
    JNIEnv* env() const { return m_env; }

    // The arguments go through C varargs, so the compiler checks neither their number nor their
    // types against the signature. Callers pass JNI types that match the signature string given to
    // the constructor.
    template <typename... Args>
    void callVoid(const char* name, Args... args) {
        if (isReady()) {
            m_env->CallStaticVoidMethod(m_class, m_method, args...);
            JniHelper::clearPendingException(m_env, kTag, name);
        }
    }
    template <typename... Args>
    jint callInt(const char* name, Args... args) {
        if (!isReady()) {
            return 0;
        }
        const jint result = m_env->CallStaticIntMethod(m_class, m_method, args...);
        // After a Java exception the returned number means nothing, so the exception is checked
        // before `result` is used.
        return JniHelper::clearPendingException(m_env, kTag, name) ? 0 : result;
    }
    template <typename... Args>
    bool callBoolean(const char* name, Args... args) {
        if (!isReady()) {
            return false;
        }
        const jboolean result = m_env->CallStaticBooleanMethod(m_class, m_method, args...);
        // The clearing comes first in the condition on purpose: with `result` tested first, a
        // false result would skip it and leave an exception pending.
        return !JniHelper::clearPendingException(m_env, kTag, name) && result == JNI_TRUE;
    }

private:
    JNIEnv* m_env = nullptr;
    jclass m_class = nullptr;
    jmethodID m_method = nullptr;
};

// The full path of a sound file, or empty (with a warning) when it is not on the search paths.
std::string soundPath(const std::string& file) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        logPrint(LogPriority::Warn, kTag, "%s: sound file not found on the search paths", file.c_str());
    }
    return path;
}

// Calls `name(String)` with the full path of `file`, when it is found.
void callWithFile(const char* name, const std::string& file) {
    const std::string path = soundPath(file);
    if (path.empty()) {
        return;
    }
    StaticCall call(name, "(Ljava/lang/String;)V");
    if (call.isReady()) {
        // The string is created only once the method is known to exist, and its local reference is
        // released straight after the call.
        jstring text = JniHelper::newString(call.env(), path);
        call.callVoid(name, text);
        call.env()->DeleteLocalRef(text);
    }
}

void callPlain(const char* name) {
    StaticCall call(name, "()V");
    call.callVoid(name);
}

}  // namespace

void JniAudioEngine::doPreloadBackgroundMusic(const std::string& file) {
    callWithFile("preloadBackgroundMusic", file);
}

void JniAudioEngine::doPlayBackgroundMusic(const std::string& file, bool loop) {
    const std::string path = soundPath(file);
    if (path.empty()) {
        return;
    }
    StaticCall call("playBackgroundMusic", "(Ljava/lang/String;Z)V");
    if (call.isReady()) {
        jstring text = JniHelper::newString(call.env(), path);
        // The cast gives the argument the JNI type that the `Z` in the signature stands for.
        call.callVoid("playBackgroundMusic", text, static_cast<jboolean>(loop));
        call.env()->DeleteLocalRef(text);
    }
}

void JniAudioEngine::doStopBackgroundMusic(bool releaseData) {
    StaticCall call("stopBackgroundMusic", "(Z)V");
    call.callVoid("stopBackgroundMusic", static_cast<jboolean>(releaseData));
}

void JniAudioEngine::doPauseBackgroundMusic() {
    callPlain("pauseBackgroundMusic");
}

void JniAudioEngine::doResumeBackgroundMusic() {
    callPlain("resumeBackgroundMusic");
}

bool JniAudioEngine::doIsBackgroundMusicPlaying() const {
    StaticCall call("isBackgroundMusicPlaying", "()Z");
    return call.callBoolean("isBackgroundMusicPlaying");
}

void JniAudioEngine::doPreloadEffect(const std::string& file) {
    callWithFile("preloadEffect", file);
}

unsigned JniAudioEngine::doPlayEffect(const std::string& file, bool loop, float pitch, float pan,
                                      float gain) {
    const std::string path = soundPath(file);
    if (path.empty()) {
        return 0;
    }
    StaticCall call("playEffect", "(Ljava/lang/String;ZFFF)I");
    if (!call.isReady()) {
        return 0;
    }
    jstring text = JniHelper::newString(call.env(), path);
    const jint id = call.callInt("playEffect", text, static_cast<jboolean>(loop), pitch, pan, gain);
    call.env()->DeleteLocalRef(text);
    // Java ints are signed. An id of -1 would turn into 4294967295 as unsigned, so zero and
    // negative ids become 0, the same value a missing file or method gives.
    return id > 0 ? static_cast<unsigned>(id) : 0;
}

void JniAudioEngine::doStopEffect(unsigned id) {
    StaticCall call("stopEffect", "(I)V");
    // Ids from `doPlayEffect` lie between 1 and 2147483647, so they convert back to `jint`
    // unchanged.
    call.callVoid("stopEffect", static_cast<jint>(id));
}

void JniAudioEngine::doUnloadEffect(const std::string& file) {
    callWithFile("unloadEffect", file);
}

void JniAudioEngine::doPauseAllEffects() {
    callPlain("pauseAllEffects");
}

void JniAudioEngine::doResumeAllEffects() {
    callPlain("resumeAllEffects");
}

void JniAudioEngine::doStopAllEffects() {
    callPlain("stopAllEffects");
}

}  // namespace engine

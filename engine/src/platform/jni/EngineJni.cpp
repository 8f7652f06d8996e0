// The engine side of the JNI surface: what an Android app's view calls to drive the engine (start with a
// frame size and folders, the GL view's surface created, surface changed and draw frame calls, touches,
// background and foreground, shut down), and reads of the running node tree, the log and the last frame
// for the JVM host's tests. No window and no SDL: frames are drawn with GL ES 2 into the context the app's
// GL view made current (the null renderer until it has one), sound goes to the host's audio class, and
// the store lives in the data folder the host names.

#include <jni.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/input/Event.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/Device.h"
#include "engine/platform/jni/JniHelper.h"
#include "engine/render/gles/GlesRenderer.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/NodeDump.h"
#include "engine/scene/Scene.h"
#include "platform/jni/JniAudioEngine.h"
#include "platform/jni/JniLogRecord.h"
#include "zentrova/JniNames.h"

namespace {

constexpr const char* kTag = "EngineJni";

// The longest frame the main loop is given, as the desktop window loop bounds its frames: a stall (or
// a host that counts the time it was hidden) moves the game on by this much at most.
constexpr float kLongestFrameSeconds = 0.25f;

struct EngineSession {
    engine::NullRenderer renderer;
    std::unique_ptr<engine::GlesRenderer> gles;
    engine::JniAudioEngine audio;
    // A foreground undoes a background; one without a background before it is ignored.
    bool isInBackground = false;
};

// A null pointer means the engine is not started, which is how the entry points below decide
// whether to act. It returns a reference so that start and shutdown can replace the session.
std::unique_ptr<EngineSession>& session() {
    static std::unique_ptr<EngineSession> instance;
    return instance;
}

// The engine's thread: the thread that runs its frames. Set at the start; until the first frame any
// thread's call is taken (one at a time), since a GL view starts the engine on its UI thread and runs it
// on its render thread. No thread while the engine is not started.
std::atomic<std::thread::id>& engineThread() {
    static std::atomic<std::thread::id> id;
    return id;
}

// True once a frame has fixed the engine's thread.
std::atomic<bool>& isEngineThreadFixed() {
    static std::atomic<bool> isFixed{false};
    return isFixed;
}

// Held for the whole of every call that reaches the engine, so that calls before the first frame and a
// hand-over wait for the call in progress; recursive for a host method that calls back in from a frame.
std::recursive_mutex& callMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

enum class Caller {
    EngineThread,  // only the engine's thread may make this call once it is fixed
    Frame,         // runs a frame: the first one fixes the engine's thread
    TakesOver,     // the caller becomes the engine's thread (a new GL context is current on it)
};

void noteEngineStarted() {
    engineThread().store(std::this_thread::get_id());
    isEngineThreadFixed().store(false);
}

void noteEngineStopped() {
    engineThread().store(std::thread::id());
    isEngineThreadFixed().store(false);
}

// One entry point's right to reach the engine: true for the engine's thread while the engine runs. A call
// from another thread is refused with one log line; before the start and after the shutdown every call is
// false without a line, as there is nothing to reach.
class EngineCall {
public:
    EngineCall(const char* name, Caller caller = Caller::EngineThread) {
        const std::thread::id self = std::this_thread::get_id();
        if (engineThread().load() == std::thread::id()) {
            return;
        }
        if (caller != Caller::TakesOver && !mayCall(self)) {
            refuse(name);
            return;
        }
        std::unique_lock<std::recursive_mutex> lock(callMutex());
        if (engineThread().load() == std::thread::id() || !session()) {
            return;
        }
        const bool isFirstFrame = caller == Caller::Frame && !isEngineThreadFixed().load();
        if (caller == Caller::TakesOver || isFirstFrame) {
            engineThread().store(self);
            isEngineThreadFixed().store(true);
        } else if (!mayCall(self)) {
            refuse(name);
            return;
        }
        m_lock = std::move(lock);
    }

    explicit operator bool() const { return m_lock.owns_lock(); }

private:
    static bool mayCall(std::thread::id self) {
        return !isEngineThreadFixed().load() || engineThread().load() == self;
    }
    static void refuse(const char* name) {
        engine::logPrint(engine::LogPriority::Error, kTag,
                         "%s called on a thread other than the engine's: refused", name);
    }

    std::unique_lock<std::recursive_mutex> m_lock;
};

// The frame time the main loop takes: NaN and negative times are 0, longer ones (infinity included) are
// cut to the longest frame; every other time is passed on unchanged.
float frameSeconds(float seconds) {
    return seconds > 0.0f ? std::min(seconds, kLongestFrameSeconds) : 0.0f;
}

// A null array reads as empty, since GetArrayLength must not be given null. The cast relies on
// jint and int both being 32 bits wide.
std::vector<int> readInts(JNIEnv* env, jintArray array) {
    const jsize length = array ? env->GetArrayLength(array) : 0;
    std::vector<int> values(static_cast<std::size_t>(length));
    if (length > 0) {
        env->GetIntArrayRegion(array, 0, length, reinterpret_cast<jint*>(values.data()));
    }
    return values;
}

// Handles null in the same way; jfloat is a plain float, so no cast is needed.
std::vector<float> readFloats(JNIEnv* env, jfloatArray array) {
    const jsize length = array ? env->GetArrayLength(array) : 0;
    std::vector<float> values(static_cast<std::size_t>(length));
    if (length > 0) {
        env->GetFloatArrayRegion(array, 0, length, values.data());
    }
    return values;
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeStart)(JNIEnv* env, jclass, jint frameWidth,
                                                                   jint frameHeight, jstring assetDir,
                                                                   jstring dataDir, jstring language) {
    const std::lock_guard<std::recursive_mutex> lock(callMutex());
    engine::Application* app = engine::Application::getInstance();
    if (!app || session()) {
        engine::logPrint(
            engine::LogPriority::Error, kTag,
            app ? "the engine is already started" : "no application was created when the library loaded");
        return JNI_FALSE;
    }
    session() = std::make_unique<EngineSession>();
    noteEngineStarted();
    engine::setTargetPlatform(engine::TargetPlatform::Android);
    engine::setCurrentLanguageCode(engine::JniHelper::toUtf8(env, language));
    engine::FileUtils::getInstance().setAssetRoot(engine::JniHelper::toUtf8(env, assetDir));
    if (!engine::KeyValueStore::openInstance(engine::JniHelper::toUtf8(env, dataDir))) {
        session().reset();
        noteEngineStopped();
        return JNI_FALSE;
    }
    engine::AudioEngine::setInstance(&session()->audio);
    engine::Director::getInstance()->setRenderer(&session()->renderer);
    const engine::Size frame{static_cast<float>(frameWidth), static_cast<float>(frameHeight)};
    return app->launch(frame) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeStep)(JNIEnv*, jclass, jfloat seconds) {
    if (const EngineCall call{"nativeStep", Caller::Frame}) {
        engine::Director::getInstance()->mainLoop(frameSeconds(seconds));
    }
}

JNIEXPORT jintArray JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeContextAttributes)(JNIEnv* env, jclass) {
    // Six values per configuration, best first: the asked bits, then the fallbacks.
    std::vector<jint> values;
    for (const engine::GLContextAttrs& attrs :
         engine::contextAttrsFallbacks(engine::View::getGLContextAttrs())) {
        values.insert(values.end(), {attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits,
                                     attrs.depthBits, attrs.stencilBits});
    }
    const auto length = static_cast<jsize>(values.size());
    jintArray array = env->NewIntArray(length);
    if (array) {
        env->SetIntArrayRegion(array, 0, length, values.data());
    }
    return array;
}

JNIEXPORT jboolean JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeSurfaceCreated)(JNIEnv*, jclass) {
    const EngineCall call{"nativeSurfaceCreated", Caller::TakesOver};
    if (!call) {
        return JNI_FALSE;
    }
    // A new context, first or after a loss: nothing of the old one is valid any more.
    std::string error;
    EngineSession& current = *session();
    const bool isReady = current.gles ? current.gles->contextRecreated(error)
                                      : (current.gles = engine::GlesRenderer::create(error)) != nullptr;
    if (!isReady) {
        engine::logPrint(engine::LogPriority::Error, kTag, "GL ES 2 renderer: %s", error.c_str());
        current.gles.reset();
        engine::Director::getInstance()->setRenderer(&current.renderer);
        return JNI_FALSE;
    }
    engine::Director::getInstance()->setRenderer(current.gles.get());
    return JNI_TRUE;
}

JNIEXPORT void JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeSurfaceChanged)(JNIEnv*, jclass, jint width,
                                                                        jint height) {
    const EngineCall call{"nativeSurfaceChanged"};
    engine::View* view = call ? engine::Director::getInstance()->getOpenGLView() : nullptr;
    if (view && width > 0 && height > 0) {
        view->setFrameSize(engine::Size{static_cast<float>(width), static_cast<float>(height)});
        // A new or resized surface holds no picture yet, even at the old size.
        engine::Director::getInstance()->invalidateFrame();
    }
}

JNIEXPORT jboolean JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeDrawFrame)(JNIEnv*, jclass, jfloat seconds) {
    const EngineCall call{"nativeDrawFrame", Caller::Frame};
    if (!call) {
        return JNI_FALSE;
    }
    // A frame that would look like the one on the surface is not drawn: the view need not present it.
    return engine::Director::getInstance()->mainLoop(frameSeconds(seconds)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jbyteArray JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeReadPixels)(JNIEnv* env, jclass) {
    const EngineCall call{"nativeReadPixels"};
    if (!call || !session()->gles) {
        return nullptr;
    }
    const engine::Image image = session()->gles->readPixels();
    if (!image.isValid()) {
        return nullptr;
    }
    jbyteArray array = env->NewByteArray(static_cast<jsize>(image.rgba.size()));
    if (array) {
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(image.rgba.size()),
                                reinterpret_cast<const jbyte*>(image.rgba.data()));
    }
    return array;
}

JNIEXPORT void JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeTouches)(JNIEnv* env, jclass, jint phase,
                                                                 jintArray ids, jfloatArray xs,
                                                                 jfloatArray ys) {
    const EngineCall call{"nativeTouches"};
    engine::View* view = call ? engine::Director::getInstance()->getOpenGLView() : nullptr;
    if (!view) {
        return;
    }
    const std::vector<int> touchIds = readInts(env, ids);
    const std::vector<float> x = readFloats(env, xs);
    const std::vector<float> y = readFloats(env, ys);
    if (x.size() != touchIds.size() || y.size() != touchIds.size()) {
        engine::logPrint(engine::LogPriority::Error, kTag, "touch arrays of different lengths ignored");
        return;
    }
    std::vector<engine::Vec2> points;
    for (std::size_t i = 0; i < touchIds.size(); ++i) {
        points.push_back({x[i], y[i]});
    }
    switch (static_cast<engine::Event::Phase>(phase)) {
        case engine::Event::Phase::Began:
            view->handleTouchesBegin(touchIds, points);
            break;
        case engine::Event::Phase::Moved:
            view->handleTouchesMove(touchIds, points);
            break;
        case engine::Event::Phase::Ended:
            view->handleTouchesEnd(touchIds, points);
            break;
        case engine::Event::Phase::Cancelled:
            view->handleTouchesCancel(touchIds, points);
            break;
        default:
            engine::logPrint(engine::LogPriority::Error, kTag, "unknown touch phase %d", phase);
            break;
    }
}

JNIEXPORT void JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeBackground)(JNIEnv*, jclass) {
    if (const EngineCall call{"nativeBackground"}) {
        session()->isInBackground = true;
        engine::Application::getInstance()->enterBackground();
    }
}

JNIEXPORT void JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeForeground)(JNIEnv*, jclass) {
    const EngineCall call{"nativeForeground"};
    if (!call) {
        return;
    }
    if (!session()->isInBackground) {
        engine::logPrint(engine::LogPriority::Info, kTag,
                         "nativeForeground without a nativeBackground: ignored");
        return;
    }
    session()->isInBackground = false;
    engine::Application::getInstance()->enterForeground();
}

JNIEXPORT jstring JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeTree)(JNIEnv* env, jclass) {
    const EngineCall call{"nativeTree"};
    engine::Director* director = call ? engine::Director::peekInstance() : nullptr;
    engine::Scene* scene = director ? director->getRunningScene() : nullptr;
    const std::string json = scene ? engine::dumpNode(*scene).dump() : "null";
    return engine::JniHelper::newString(env, json);
}

// Works without a session, so the log can still be read after a failed start or a shutdown.
JNIEXPORT jstring JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeLog)(JNIEnv* env, jclass) {
    return engine::JniHelper::newString(env, engine::jniLogRecordJson());
}

JNIEXPORT void JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeShutdown)(JNIEnv*, jclass) {
    const EngineCall call{"nativeShutdown"};
    if (!call) {
        return;
    }
    engine::Director::destroyInstance();
    engine::KeyValueStore::closeInstance();
    // GL objects are deleted only while their context is current; the app shuts down on its GL thread.
    engine::AudioEngine::setInstance(nullptr);
    session().reset();
    noteEngineStopped();
}

}  // extern "C"

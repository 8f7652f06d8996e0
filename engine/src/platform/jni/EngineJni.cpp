// The engine side of the JNI surface: what an Android app's view calls to drive the engine (start with a
// frame size and folders, the GL view's surface created, surface changed and draw frame calls, touches,
// background and foreground, shut down), and reads of the running node tree, the log and the last frame
// for the JVM host's tests. No window and no SDL: frames are drawn with GL ES 2 into the context the app's
// GL view made current (the null renderer until it has one), sound goes to the host's audio class, and
// the store lives in the data folder the host names.

#include <jni.h>

#include <memory>
#include <string>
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
#include "engine/platform/JniHelper.h"
#include "engine/render/GlesRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/NodeDump.h"
#include "engine/scene/Scene.h"
#include "platform/jni/JniAudioEngine.h"
#include "platform/jni/JniLogRecord.h"
#include "zentrova/JniNames.h"

namespace {

constexpr const char* kTag = "EngineJni";

struct EngineSession {
    engine::NullRenderer renderer;
    std::unique_ptr<engine::GlesRenderer> gles;
    engine::JniAudioEngine audio;
};

std::unique_ptr<EngineSession>& session() {
    static std::unique_ptr<EngineSession> instance;
    return instance;
}

std::vector<int> readInts(JNIEnv* env, jintArray array) {
    const jsize length = array ? env->GetArrayLength(array) : 0;
    std::vector<int> values(static_cast<std::size_t>(length));
    if (length > 0) {
        env->GetIntArrayRegion(array, 0, length, reinterpret_cast<jint*>(values.data()));
    }
    return values;
}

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
    engine::Application* app = engine::Application::getInstance();
    if (!app || session()) {
        engine::logPrint(
            engine::LogPriority::Error, kTag,
            app ? "the engine is already started" : "no application was created when the library loaded");
        return JNI_FALSE;
    }
    session() = std::make_unique<EngineSession>();
    engine::setTargetPlatform(engine::TargetPlatform::Android);
    engine::setCurrentLanguageCode(engine::JniHelper::toUtf8(env, language));
    engine::FileUtils::getInstance().setAssetRoot(engine::JniHelper::toUtf8(env, assetDir));
    if (!engine::KeyValueStore::openInstance(engine::JniHelper::toUtf8(env, dataDir))) {
        session().reset();
        return JNI_FALSE;
    }
    engine::AudioEngine::setInstance(&session()->audio);
    engine::Director::getInstance()->setRenderer(&session()->renderer);
    const engine::Size frame{static_cast<float>(frameWidth), static_cast<float>(frameHeight)};
    return app->launch(frame) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeStep)(JNIEnv*, jclass, jfloat seconds) {
    if (session()) {
        engine::Director::getInstance()->mainLoop(seconds);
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
    if (!session()) {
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
    engine::View* view = session() ? engine::Director::getInstance()->getOpenGLView() : nullptr;
    if (view && width > 0 && height > 0) {
        view->setFrameSize(engine::Size{static_cast<float>(width), static_cast<float>(height)});
    }
}

JNIEXPORT void JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeDrawFrame)(JNIEnv*, jclass, jfloat seconds) {
    if (session()) {
        engine::Director::getInstance()->mainLoop(seconds);
    }
}

JNIEXPORT jbyteArray JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeReadPixels)(JNIEnv* env, jclass) {
    if (!session() || !session()->gles) {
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
    engine::View* view = session() ? engine::Director::getInstance()->getOpenGLView() : nullptr;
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
    if (session()) {
        engine::Application::getInstance()->enterBackground();
    }
}

JNIEXPORT void JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeForeground)(JNIEnv*, jclass) {
    if (session()) {
        engine::Application::getInstance()->enterForeground();
    }
}

JNIEXPORT jstring JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeTree)(JNIEnv* env, jclass) {
    engine::Director* director = session() ? engine::Director::peekInstance() : nullptr;
    engine::Scene* scene = director ? director->getRunningScene() : nullptr;
    const std::string json = scene ? engine::dumpNode(*scene).dump() : "null";
    return engine::JniHelper::newString(env, json);
}

JNIEXPORT jstring JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeLog)(JNIEnv* env, jclass) {
    return engine::JniHelper::newString(env, engine::jniLogRecordJson());
}

JNIEXPORT void JNICALL ZENTROVA_JNI_ENGINE_EXPORT(nativeShutdown)(JNIEnv*, jclass) {
    if (!session()) {
        return;
    }
    engine::Director::destroyInstance();
    engine::KeyValueStore::closeInstance();
    // GL objects are deleted only while their context is current; the app shuts down on its GL thread.
    engine::AudioEngine::setInstance(nullptr);
    session().reset();
}

}  // extern "C"

// Test-only natives for the JVM tests' GL checks: a headless EGL context made current on the Java thread
// (a GL view's stand-in), the running screen drawn by the software renderer through the real JNI
// library's director, and the GL picture on the surface against the one drawing every frame would show.

#include <GLES2/gl2.h>
#include <jni.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/platform/jni/JniHelper.h"
#include "engine/render/gles/EglContext.h"
#include "engine/render/gles/GlesRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"

namespace {

std::unique_ptr<engine::EglContext>& context() {
    static std::unique_ptr<engine::EglContext> instance;
    return instance;
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_com_zentrova_game_test_GlHooks_makeContext(JNIEnv* env, jclass, jint width,
                                                                          jint height, jintArray bits) {
    // The first of the configurations `nativeContextAttributes` lists; EGL falls back from it.
    jint values[6] = {8, 8, 8, 8, 0, 0};
    if (bits && env->GetArrayLength(bits) >= 6) {
        env->GetIntArrayRegion(bits, 0, 6, values);
    }
    const engine::GLContextAttrs attrs{values[0], values[1], values[2], values[3], values[4], values[5]};
    std::string error;
    context() = engine::EglContext::create(width, height, attrs, error);
    return engine::JniHelper::newString(env, context() ? "" : error);
}

JNIEXPORT void JNICALL Java_com_zentrova_game_test_GlHooks_dropContext(JNIEnv*, jclass) {
    context().reset();
}

JNIEXPORT void JNICALL Java_com_zentrova_game_test_GlHooks_endFrame(JNIEnv*, jclass) {
    // A pbuffer has no swap to end the frame, as a GL view's has: without it the driver keeps every
    // frame's buffers queued.
    glFlush();
}

JNIEXPORT jbyteArray JNICALL Java_com_zentrova_game_test_GlHooks_softwareFrame(JNIEnv* env, jclass) {
    engine::Director* director = engine::Director::peekInstance();
    engine::Scene* scene = director ? director->getRunningScene() : nullptr;
    std::string error;
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(error);
    if (!scene || !renderer) {
        return nullptr;
    }
    engine::FrameSetup setup;
    setup.framePixels = director->getOpenGLView()->getFrameSize();
    setup.pointsToPixels = director->getOpenGLView()->getPointsToFramePixelsTransform();
    renderer->beginFrame(setup);
    scene->visit(*renderer, engine::AffineTransform::identity());
    renderer->endFrame();
    const engine::Image image = renderer->readPixels();
    jbyteArray array = env->NewByteArray(static_cast<jsize>(image.rgba.size()));
    if (array) {
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(image.rgba.size()),
                                reinterpret_cast<const jbyte*>(image.rgba.data()));
    }
    return array;
}

// How many bytes of the picture on the surface differ from the frame a view drawing every frame would
// show now: the surface is read, the running screen drawn again through the director's renderer as the
// director draws it, and read again. -1 without a GL renderer or scene.
JNIEXPORT jlong JNICALL Java_com_zentrova_game_test_GlHooks_bytesUnlikeContinuous(JNIEnv*, jclass) {
    engine::Director* director = engine::Director::peekInstance();
    engine::Scene* scene = director ? director->getRunningScene() : nullptr;
    auto* renderer = director ? dynamic_cast<engine::GlesRenderer*>(director->getRenderer()) : nullptr;
    if (!scene || !renderer) {
        return -1;
    }
    const engine::Image shown = renderer->readPixels();
    engine::FrameSetup setup;
    setup.clearColor = director->getClearColor();
    setup.framePixels = director->getOpenGLView()->getFrameSize();
    setup.pointsToPixels = director->getOpenGLView()->getPointsToFramePixelsTransform();
    renderer->beginFrame(setup);
    scene->visit(*renderer, engine::AffineTransform::identity());
    renderer->endFrame();
    const engine::Image continuous = renderer->readPixels();
    if (shown.rgba.size() != continuous.rgba.size()) {
        return static_cast<jlong>(std::max(shown.rgba.size(), continuous.rgba.size()));
    }
    if (shown.rgba == continuous.rgba) {
        return 0;
    }
    jlong differing = 0;
    for (std::size_t i = 0; i < shown.rgba.size(); ++i) {
        differing += shown.rgba[i] != continuous.rgba[i] ? 1 : 0;
    }
    return differing;
}

JNIEXPORT jint JNICALL Java_com_zentrova_game_test_GlHooks_lastFrameDrawCalls(JNIEnv*, jclass) {
    engine::Director* director = engine::Director::peekInstance();
    auto* renderer = director ? dynamic_cast<engine::GlesRenderer*>(director->getRenderer()) : nullptr;
    return renderer ? static_cast<jint>(renderer->getLastFrameStats().drawCalls) : -1;
}

}  // extern "C"

// Test-only natives for the JVM tests' GL checks: a headless EGL context made current on the Java thread
// (a GL view's stand-in) and the running screen drawn by the software renderer, through the real JNI
// library's director.

#include <jni.h>

#include <memory>
#include <string>

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/platform/JniHelper.h"
#include "engine/render/EglContext.h"
#include "engine/render/SdlRenderer.h"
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

}  // extern "C"

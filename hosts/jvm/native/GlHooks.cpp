// Test-only natives for the JVM tests' GL checks: a headless EGL context made current on the Java thread
// (a GL view's stand-in), the running screen drawn by the software renderer through the real JNI
// library's director, and the GL picture on the surface against the one drawing every frame would show.

#include <GLES2/gl2.h>
#include <jni.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/io/DecodeAhead.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/io/TextureCache.h"
#include "engine/platform/jni/JniHelper.h"
#include "engine/render/gles/EglContext.h"
#include "engine/render/gles/GlesRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Scene.h"

namespace {

// The function-local static is created on the first call and returned by reference, so making and
// dropping a context work on the same holder.
std::unique_ptr<engine::EglContext>& context() {
    static std::unique_ptr<engine::EglContext> instance;
    return instance;
}

// Each malloc arena's bytes taken from the system in KiB, as malloc_info lists them (the process's first
// arena, then the newest to the oldest), runs of equal sizes written once with their count ("132x36").
std::string arenaSizes() {
    char* xml = nullptr;
    std::size_t xmlSize = 0;
    FILE* stream = open_memstream(&xml, &xmlSize);
    if (!stream) {
        return "";
    }
    malloc_info(0, stream);
    std::fclose(stream);
    const std::string text(xml, xmlSize);
    std::free(xml);
    std::vector<std::size_t> sizes;
    const std::string key = "<system type=\"current\" size=\"";
    for (std::size_t at = text.find("<heap nr="); at != std::string::npos;
         at = text.find("<heap nr=", at + 1)) {
        const std::size_t found = text.find(key, at);
        if (found == std::string::npos) {
            break;
        }
        sizes.push_back(std::strtoull(text.c_str() + found + key.size(), nullptr, 10) / 1024);
    }
    std::string runs;
    for (std::size_t i = 0; i < sizes.size();) {
        std::size_t end = i;
        while (end < sizes.size() && sizes[end] == sizes[i]) {
            ++end;
        }
        runs += (runs.empty() ? "" : " ") + std::to_string(sizes[i]);
        if (end - i > 1) {
            runs += "x" + std::to_string(end - i);
        }
        i = end;
    }
    return std::to_string(sizes.size()) + " arenas, KiB: " + runs;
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
    // Java gets null when there is no director, no running scene or no renderer. A non-null scene
    // also proves that `director` is non-null, which the lines below depend on.
    if (!scene || !renderer) {
        return nullptr;
    }
    engine::FrameSetup setup;
    // Size and transform both come from the live view, so the picture matches its frame in pixels.
    setup.framePixels = director->getOpenGLView()->getFrameSize();
    setup.pointsToPixels = director->getOpenGLView()->getPointsToFramePixelsTransform();
    renderer->beginFrame(setup);
    scene->visit(*renderer, engine::AffineTransform::identity());
    renderer->endFrame();
    const engine::Image image = renderer->readPixels();
    jbyteArray array = env->NewByteArray(static_cast<jsize>(image.rgba.size()));
    // A null array means the allocation failed, so the copy is skipped and null goes back to Java.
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

// The GL renderer's uploaded textures and buffers, the texture and sprite-frame caches' sizes and malloc's
// figures: what a stage could leave behind, for the drawn run to print after each stage.
JNIEXPORT jstring JNICALL Java_com_zentrova_game_test_GlHooks_memoryReport(JNIEnv* env, jclass) {
    engine::Director* director = engine::Director::peekInstance();
    auto* renderer = director ? dynamic_cast<engine::GlesRenderer*>(director->getRenderer()) : nullptr;
    const struct mallinfo2 info = mallinfo2();
    char text[256];
    std::snprintf(
        text, sizeof text,
        "GL textures %zu (%zu KiB), refused %zu, buffers %zu KiB; cached textures %zu, sprite frames %zu; "
        "malloc in use %zu KiB, arenas %zu KiB, mapped %zu KiB",
        renderer ? renderer->getTextureCount() : 0, renderer ? renderer->getTextureBytes() / 1024 : 0,
        renderer ? renderer->getRefusedTextureCount() : 0, renderer ? renderer->getBufferBytes() / 1024 : 0,
        engine::TextureCache::getInstance().size(), engine::SpriteFrameCache::getInstance().size(),
        info.uordblks / 1024, info.arena / 1024, info.hblkhd / 1024);
    return engine::JniHelper::newString(env, std::string(text) + " (" + arenaSizes() + ")");
}

// Turns the director's decoding of pictures ahead on or off (off: every picture decodes on the main thread).
JNIEXPORT void JNICALL Java_com_zentrova_game_test_GlHooks_setDecodeAhead(JNIEnv*, jclass, jboolean isOn) {
    if (engine::Director* director = engine::Director::peekInstance()) {
        director->getDecodeAhead().setEnabled(isOn == JNI_TRUE);
    }
}

}  // extern "C"

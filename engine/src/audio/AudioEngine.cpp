/*
 * Hands out the engine installed last, or a shared silent one while none is set; the installed
 * pointer is not owned here, so its owner must clear or replace it before destroying the engine.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/null/NullAudioEngine.h"

namespace engine {

namespace {
AudioEngine* g_installed = nullptr;

NullAudioEngine& builtInEngine() {
    static NullAudioEngine engine;
    return engine;
}
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    return g_installed ? *g_installed : builtInEngine();
}

void AudioEngine::setInstance(AudioEngine* engine) {
    g_installed = engine;
}

}  // namespace engine

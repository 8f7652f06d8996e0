#pragma once

#include <string>

#include "engine/audio/AudioEngine.h"

namespace engine {

/// The sound of the JNI library: every call goes to a static method of the host's audio class
/// (`ZENTROVA_JNI_AUDIO_CLASS`), which plays with the platform's players. Files are handed over as full
/// paths found through `FileUtils`; a file that is not found is a logged warning and is not passed on.
/// Effect ids are the ones the host returns. A missing class or method is one log line per call.
class JniAudioEngine : public AudioEngine {
public:
    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop = false) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    void unloadEffect(const std::string& file) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
};

}  // namespace engine

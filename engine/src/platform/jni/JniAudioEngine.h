#pragma once

#include <string>

#include "engine/audio/AudioEngine.h"

namespace engine {

/// The sound of the JNI library: every call goes to a static method of the host's audio class
/// (`ZENTROVA_JNI_AUDIO_CLASS`), which plays with the platform's players. Files are handed over as full
/// paths found through `FileUtils`; a file that is not found is a logged warning and is not passed on.
/// Effect ids are the ones the host returns. A missing class or method is one log line per call.
class JniAudioEngine : public AudioEngine {
protected:
    void doPreloadBackgroundMusic(const std::string& file) override;
    void doPlayBackgroundMusic(const std::string& file, bool loop) override;
    void doStopBackgroundMusic(bool releaseData) override;
    void doPauseBackgroundMusic() override;
    void doResumeBackgroundMusic() override;
    bool doIsBackgroundMusicPlaying() const override;
    void doPreloadEffect(const std::string& file) override;
    unsigned doPlayEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void doStopEffect(unsigned id) override;
    void doUnloadEffect(const std::string& file) override;
    void doPauseAllEffects() override;
    void doResumeAllEffects() override;
    void doStopAllEffects() override;
};

}  // namespace engine

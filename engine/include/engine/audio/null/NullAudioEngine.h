#pragma once

#include "engine/audio/AudioEngine.h"

#include <string>

namespace engine {

/// A silent audio engine that keeps the play state the game can ask for (music playing or not).
/// Effect ids count up from 1. Wrap it in a `RecordingAudioEngine` to see the calls.
class NullAudioEngine : public AudioEngine {
public:
    /// The music file last started, empty when none.
    const std::string& currentMusic() const { return m_music; }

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

private:
    std::string m_music;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    unsigned m_nextEffectId = 1;
};

}  // namespace engine

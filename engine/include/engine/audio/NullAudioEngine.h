#pragma once

#include "engine/audio/AudioEngine.h"

#include <string>
#include <vector>

namespace engine {

/// One call made to a `NullAudioEngine`, with its arguments.
struct AudioCall {
    std::string operation;  ///< the member function's name, e.g. "playEffect"
    std::string file;       ///< empty for calls without a file
    bool flag = false;      ///< `loop` of the play calls, `releaseData` of stopBackgroundMusic
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    unsigned id = 0;  ///< the id playEffect returned, or the id given to stopEffect

    /// One-line form for assertions and failure messages, e.g. "playEffect SE_Enter.wav loop=0".
    std::string describe() const;
};

/// A silent audio engine that records every call in order and keeps the play state the game can ask
/// for (music playing or not). Effect ids count up from 1.
class NullAudioEngine : public AudioEngine {
public:
    /// Every call so far, oldest first.
    const std::vector<AudioCall>& calls() const { return m_calls; }
    /// The `describe()` lines of every call so far.
    std::vector<std::string> describeCalls() const;
    /// Forgets the recorded calls (the play state stays).
    void clearCalls() { m_calls.clear(); }
    /// The music file last started, empty when none.
    const std::string& currentMusic() const { return m_music; }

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

private:
    AudioCall& record(const char* operation, const std::string& file = "");

    std::vector<AudioCall> m_calls;
    std::string m_music;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    unsigned m_nextEffectId = 1;
};

}  // namespace engine

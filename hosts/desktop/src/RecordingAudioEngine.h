#pragma once

#include <vector>

#include "RunReport.h"
#include "engine/audio/AudioEngine.h"

namespace desktop {

/// Passes every call on to another audio engine and records it with its arguments for the run report.
class RecordingAudioEngine : public engine::AudioEngine {
public:
    /// Records the calls made to `target` (not owned; it must outlive this engine).
    explicit RecordingAudioEngine(engine::AudioEngine& target) : m_target(target) {}

    /// Every call so far, oldest first.
    const std::vector<RecordedCall>& getCalls() const { return m_calls; }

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
    void record(const char* name, engine::ValueVector arguments = {}) {
        m_calls.push_back({name, std::move(arguments)});
    }

    engine::AudioEngine& m_target;
    std::vector<RecordedCall> m_calls;
};

}  // namespace desktop

#pragma once

#include "engine/audio/AudioEngine.h"
#include "engine/base/Value.h"

#include <string>
#include <vector>

namespace engine {

/// One call made to a `RecordingAudioEngine`, with its arguments.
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
    /// The arguments as they were passed, in order (without the id playEffect returned), for reports.
    ValueVector arguments() const;
};

/// Passes every call on to another audio engine and records it in order, with its arguments. Queries
/// (`isBackgroundMusicPlaying`) are answered by the target and not recorded, so that polling does not
/// flood the record.
class RecordingAudioEngine : public AudioEngine {
public:
    /// Records the calls made to `target` (not owned; it must outlive this engine).
    explicit RecordingAudioEngine(AudioEngine& target) : m_target(target) {}

    /// Every call so far, oldest first.
    const std::vector<AudioCall>& calls() const { return m_calls; }
    /// The `describe()` lines of every call so far.
    std::vector<std::string> describeCalls() const;
    /// Forgets the recorded calls (the target's play state stays).
    void clearCalls() { m_calls.clear(); }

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
    AudioCall& record(const char* operation, const std::string& file = "");

    AudioEngine& m_target;
    std::vector<AudioCall> m_calls;
};

}  // namespace engine

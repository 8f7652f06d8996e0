#pragma once

#include "engine/audio/AudioEngine.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

/// The desktop audio engine on SDL2_mixer (wav and mp3). Part of `engine_sdl`.
/// Effects play on mixer channels; an effect id names one play of one channel. Pitch is not supported
/// by SDL2_mixer and is ignored; pan and gain are applied per channel.
class SdlAudioEngine : public AudioEngine {
public:
    /// Opens the audio device (SDL's audio subsystem is started if needed). Null when no device can be
    /// opened, with one log line, or with the reason in `*whyNot` instead when it is given.
    static std::unique_ptr<SdlAudioEngine> create(std::string* whyNot = nullptr);
    /// Stops everything, frees loaded sounds and closes the device.
    ~SdlAudioEngine() override;

    /// True when `file` has been loaded as music (for tests).
    bool isMusicLoaded(const std::string& file) const;
    /// True when `file` has been loaded as an effect (for tests).
    bool isEffectLoaded(const std::string& file) const;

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
    struct Sounds;

    SdlAudioEngine(bool ownsAudioSubsystem);

    std::unique_ptr<Sounds> m_sounds;
    bool m_ownsAudioSubsystem = false;
};

}  // namespace engine

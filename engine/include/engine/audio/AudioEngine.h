#pragma once

#include <string>

namespace engine {

/// The sound service the game plays music and effects through. File names are found through
/// `FileUtils`; a missing file is a logged warning and the call does nothing else.
/// Backends: `NullAudioEngine` (records calls, for tests), `SdlAudioEngine` (SDL2_mixer, desktop) and the
/// JNI library's, which forwards every call to the host's audio class.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    /// The engine the host installed; a process-wide `NullAudioEngine` until one is set.
    static AudioEngine& getInstance();
    /// Installs `engine` (not owned; it must outlive its use); null goes back to the built-in null engine.
    static void setInstance(AudioEngine* engine);

    /// Loads a music file ahead of playing it.
    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    /// Starts `file` as the background music, replacing what plays; `loop` repeats it forever.
    virtual void playBackgroundMusic(const std::string& file, bool loop = false) = 0;
    /// Stops the background music; `releaseData` also forgets its loaded data.
    virtual void stopBackgroundMusic(bool releaseData = false) = 0;
    /// Pauses the background music where it is.
    virtual void pauseBackgroundMusic() = 0;
    /// Resumes paused background music.
    virtual void resumeBackgroundMusic() = 0;
    /// True while background music plays (not paused, not stopped, not finished).
    virtual bool isBackgroundMusicPlaying() const = 0;

    /// Loads an effect file ahead of playing it.
    virtual void preloadEffect(const std::string& file) = 0;
    /// Plays an effect; `pitch` 1 is normal speed, `pan` −1 (left) to 1 (right), `gain` 0 to 1.
    /// Returns an id for `stopEffect`, or 0 when nothing plays.
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f) = 0;
    /// Stops the effect with that id (ignored when it has ended).
    virtual void stopEffect(unsigned id) = 0;
    /// Forgets the loaded data of an effect file.
    virtual void unloadEffect(const std::string& file) = 0;
    /// Pauses every playing effect.
    virtual void pauseAllEffects() = 0;
    /// Resumes every paused effect.
    virtual void resumeAllEffects() = 0;
    /// Stops every effect.
    virtual void stopAllEffects() = 0;
};

}  // namespace engine

#pragma once

#include <string>

namespace engine {

/// The sound service the game plays music and effects through. File names are found through
/// `FileUtils`; a missing file is a logged warning and the call does nothing else.
/// The public calls carry the default arguments and forward to the protected `do…` functions that a
/// backend overrides: `NullAudioEngine` (silent, for tests and headless runs), `SdlAudioEngine`
/// (SDL2_mixer, desktop) and the JNI library's, which forwards every call to the host's audio class.
/// `RecordingAudioEngine` wraps any of them and records the calls.
class AudioEngine {
public:
    AudioEngine() = default;
    virtual ~AudioEngine() = default;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    /// The engine the host installed; a process-wide `NullAudioEngine` until one is set.
    static AudioEngine& getInstance();
    /// Installs `engine` (not owned; it must outlive its use); null goes back to the built-in null engine.
    static void setInstance(AudioEngine* engine);

    /// Loads a music file ahead of playing it.
    void preloadBackgroundMusic(const std::string& file) { doPreloadBackgroundMusic(file); }
    /// Starts `file` as the background music, replacing what plays; `loop` repeats it forever.
    void playBackgroundMusic(const std::string& file, bool loop = false) {
        doPlayBackgroundMusic(file, loop);
    }
    /// Stops the background music; `releaseData` also forgets its loaded data.
    void stopBackgroundMusic(bool releaseData = false) { doStopBackgroundMusic(releaseData); }
    /// Pauses the background music where it is.
    void pauseBackgroundMusic() { doPauseBackgroundMusic(); }
    /// Resumes paused background music.
    void resumeBackgroundMusic() { doResumeBackgroundMusic(); }
    /// True while background music plays (not paused, not stopped, not finished).
    bool isBackgroundMusicPlaying() const { return doIsBackgroundMusicPlaying(); }

    /// Loads an effect file ahead of playing it.
    void preloadEffect(const std::string& file) { doPreloadEffect(file); }
    /// Plays an effect; `pitch` 1 is normal speed, `pan` −1 (left) to 1 (right), `gain` 0 to 1.
    /// Returns an id for `stopEffect`, or 0 when nothing plays.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) {
        return doPlayEffect(file, loop, pitch, pan, gain);
    }
    /// Stops the effect with that id (ignored when it has ended).
    void stopEffect(unsigned id) { doStopEffect(id); }
    /// Forgets the loaded data of an effect file.
    void unloadEffect(const std::string& file) { doUnloadEffect(file); }
    /// Pauses every playing effect.
    void pauseAllEffects() { doPauseAllEffects(); }
    /// Resumes every paused effect.
    void resumeAllEffects() { doResumeAllEffects(); }
    /// Stops every effect.
    void stopAllEffects() { doStopAllEffects(); }

protected:
    // One per public call above, with its arguments always given.
    virtual void doPreloadBackgroundMusic(const std::string& file) = 0;
    virtual void doPlayBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void doStopBackgroundMusic(bool releaseData) = 0;
    virtual void doPauseBackgroundMusic() = 0;
    virtual void doResumeBackgroundMusic() = 0;
    virtual bool doIsBackgroundMusicPlaying() const = 0;
    virtual void doPreloadEffect(const std::string& file) = 0;
    virtual unsigned doPlayEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void doStopEffect(unsigned id) = 0;
    virtual void doUnloadEffect(const std::string& file) = 0;
    virtual void doPauseAllEffects() = 0;
    virtual void doResumeAllEffects() = 0;
    virtual void doStopAllEffects() = 0;
};

}  // namespace engine

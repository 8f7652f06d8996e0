/*
 * Stands in front of another audio engine: each action is recorded with its arguments and then
 * passed on unchanged. Recording comes first, so the log follows the order of the calls made here.
 * Results come straight from the target and are not recorded.
 */
#include "RecordingAudioEngine.h"

namespace desktop {

void RecordingAudioEngine::preloadBackgroundMusic(const std::string& file) {
    record("preloadBackgroundMusic", {file});
    m_target.preloadBackgroundMusic(file);
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    record("playBackgroundMusic", {file, loop});
    m_target.playBackgroundMusic(file, loop);
}

void RecordingAudioEngine::stopBackgroundMusic(bool releaseData) {
    record("stopBackgroundMusic", {releaseData});
    m_target.stopBackgroundMusic(releaseData);
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    m_target.pauseBackgroundMusic();
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    m_target.resumeBackgroundMusic();
}

// A query, not an action: not recorded, so that polling it does not flood the report.
bool RecordingAudioEngine::isBackgroundMusicPlaying() const {
    return m_target.isBackgroundMusicPlaying();
}

void RecordingAudioEngine::preloadEffect(const std::string& file) {
    record("preloadEffect", {file});
    m_target.preloadEffect(file);
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                          float gain) {
    // The id returned by the target is not part of the entry, so a later stopEffect entry cannot
    // be matched to its sound from the record alone.
    record("playEffect", {file, loop, pitch, pan, gain});
    return m_target.playEffect(file, loop, pitch, pan, gain);
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    // Only the record holds the id as an int, where one above INT_MAX would show as negative; the
    // target gets the unsigned value.
    record("stopEffect", {static_cast<int>(id)});
    m_target.stopEffect(id);
}

void RecordingAudioEngine::unloadEffect(const std::string& file) {
    record("unloadEffect", {file});
    m_target.unloadEffect(file);
}

void RecordingAudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
    m_target.pauseAllEffects();
}

void RecordingAudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
    m_target.resumeAllEffects();
}

void RecordingAudioEngine::stopAllEffects() {
    record("stopAllEffects");
    m_target.stopAllEffects();
}

}  // namespace desktop

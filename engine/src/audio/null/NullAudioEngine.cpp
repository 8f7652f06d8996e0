/*
 * Stands in for real audio without making a sound, keeping just enough state to answer callers. No
 * file is opened, so any name counts as playing until it is stopped, even one that should not
 * loop.
 */
#include "engine/audio/null/NullAudioEngine.h"

namespace engine {

void NullAudioEngine::doPreloadBackgroundMusic(const std::string&) {}

void NullAudioEngine::doPlayBackgroundMusic(const std::string& file, bool) {
    m_music = file;
    m_musicPlaying = true;
    m_musicPaused = false;
}

void NullAudioEngine::doStopBackgroundMusic(bool) {
    m_musicPlaying = false;
    m_musicPaused = false;
}

void NullAudioEngine::doPauseBackgroundMusic() {
    // Copied from the playing flag, so a pause with no music started marks nothing as paused.
    m_musicPaused = m_musicPlaying;
}

void NullAudioEngine::doResumeBackgroundMusic() {
    m_musicPaused = false;
}

bool NullAudioEngine::doIsBackgroundMusicPlaying() const {
    return m_musicPlaying && !m_musicPaused;
}

void NullAudioEngine::doPreloadEffect(const std::string&) {}

unsigned NullAudioEngine::doPlayEffect(const std::string&, bool, float, float, float) {
    // A file played twice gets two ids, as each play is counted on its own.
    return m_nextEffectId++;
}

void NullAudioEngine::doStopEffect(unsigned) {}

void NullAudioEngine::doUnloadEffect(const std::string&) {}

void NullAudioEngine::doPauseAllEffects() {}

void NullAudioEngine::doResumeAllEffects() {}

void NullAudioEngine::doStopAllEffects() {}

}  // namespace engine

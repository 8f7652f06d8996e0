#include "engine/audio/NullAudioEngine.h"

#include <cstdio>

namespace engine {

namespace {
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}
}  // namespace

std::string AudioCall::describe() const {
    std::string line = operation;
    if (!file.empty()) {
        line += " " + file;
    }
    if (operation == "playBackgroundMusic") {
        line += std::string(" loop=") + (flag ? "1" : "0");
    } else if (operation == "stopBackgroundMusic") {
        line += std::string(" release=") + (flag ? "1" : "0");
    } else if (operation == "playEffect") {
        line += std::string(" loop=") + (flag ? "1" : "0") + " pitch=" + number(pitch) +
                " pan=" + number(pan) + " gain=" + number(gain) + " id=" + std::to_string(id);
    } else if (operation == "stopEffect") {
        line += " id=" + std::to_string(id);
    }
    return line;
}

std::vector<std::string> NullAudioEngine::describeCalls() const {
    std::vector<std::string> lines;
    lines.reserve(m_calls.size());
    for (const AudioCall& call : m_calls) {
        lines.push_back(call.describe());
    }
    return lines;
}

AudioCall& NullAudioEngine::record(const char* operation, const std::string& file) {
    AudioCall call;
    call.operation = operation;
    call.file = file;
    m_calls.push_back(std::move(call));
    return m_calls.back();
}

void NullAudioEngine::preloadBackgroundMusic(const std::string& file) {
    record("preloadBackgroundMusic", file);
}

void NullAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    record("playBackgroundMusic", file).flag = loop;
    m_music = file;
    m_musicPlaying = true;
    m_musicPaused = false;
}

void NullAudioEngine::stopBackgroundMusic(bool releaseData) {
    record("stopBackgroundMusic").flag = releaseData;
    m_musicPlaying = false;
    m_musicPaused = false;
}

void NullAudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    m_musicPaused = m_musicPlaying;
}

void NullAudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    m_musicPaused = false;
}

bool NullAudioEngine::isBackgroundMusicPlaying() const {
    return m_musicPlaying && !m_musicPaused;
}

void NullAudioEngine::preloadEffect(const std::string& file) {
    record("preloadEffect", file);
}

unsigned NullAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    AudioCall& call = record("playEffect", file);
    call.flag = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    call.id = m_nextEffectId++;
    return call.id;
}

void NullAudioEngine::stopEffect(unsigned id) {
    record("stopEffect").id = id;
}

void NullAudioEngine::unloadEffect(const std::string& file) {
    record("unloadEffect", file);
}

void NullAudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
}

void NullAudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
}

void NullAudioEngine::stopAllEffects() {
    record("stopAllEffects");
}

}  // namespace engine

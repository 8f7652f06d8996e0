/*
 * Writes down each audio command as an AudioCall and passes it on to a target engine, which does
 * the actual work. describe turns a call into one line of text, arguments into a list of values;
 * both choose by the operation name, so the names given to record must match the ones they compare
 * with. Asking whether music is playing is passed on without being recorded.
 */
#include "engine/audio/RecordingAudioEngine.h"

#include <cstdio>

namespace engine {

namespace {
std::string number(float value) {
    char text[32];
    // %g drops trailing zeros: 1.0 becomes 1 and 0.5 stays 0.5.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string bit(bool value) {
    return value ? "1" : "0";
}
}  // namespace

std::string AudioCall::describe() const {
    // A call gives for example: playEffect hit.wav loop=0 pitch=1 pan=0 gain=0.5 id=3. Operations
    // without a branch here show just the name and, when there is one, the file.
    std::string line = operation;
    if (!file.empty()) {
        line += " " + file;
    }
    if (operation == "playBackgroundMusic") {
        line += " loop=" + bit(flag);
    } else if (operation == "stopBackgroundMusic") {
        line += " release=" + bit(flag);
    } else if (operation == "playEffect") {
        line += " loop=" + bit(flag) + " pitch=" + number(pitch) + " pan=" + number(pan) +
                " gain=" + number(gain) + " id=" + std::to_string(id);
    } else if (operation == "stopEffect") {
        line += " id=" + std::to_string(id);
    }
    return line;
}

ValueVector AudioCall::arguments() const {
    if (operation == "playBackgroundMusic") {
        return {file, flag};
    }
    if (operation == "stopBackgroundMusic") {
        return {flag};
    }
    // The id is left out, as it is the result of the call and not something the caller passed.
    if (operation == "playEffect") {
        return {file, flag, pitch, pan, gain};
    }
    if (operation == "stopEffect") {
        return {static_cast<int>(id)};
    }
    if (operation == "preloadBackgroundMusic" || operation == "preloadEffect" ||
        operation == "unloadEffect") {
        return {file};
    }
    // Pausing and resuming, and stopping all effects, take no arguments; an unknown name ends here
    // too.
    return {};
}

std::vector<std::string> RecordingAudioEngine::describeCalls() const {
    std::vector<std::string> lines;
    lines.reserve(m_calls.size());
    for (const AudioCall& call : m_calls) {
        lines.push_back(call.describe());
    }
    return lines;
}

AudioCall& RecordingAudioEngine::record(const char* operation, const std::string& file) {
    AudioCall call;
    call.operation = operation;
    call.file = file;
    m_calls.push_back(std::move(call));
    // The reference holds only until the next record, which may move the vector's elements.
    // Callers fill in the remaining fields at once.
    return m_calls.back();
}

void RecordingAudioEngine::doPreloadBackgroundMusic(const std::string& file) {
    record("preloadBackgroundMusic", file);
    m_target.preloadBackgroundMusic(file);
}

void RecordingAudioEngine::doPlayBackgroundMusic(const std::string& file, bool loop) {
    record("playBackgroundMusic", file).flag = loop;
    m_target.playBackgroundMusic(file, loop);
}

void RecordingAudioEngine::doStopBackgroundMusic(bool releaseData) {
    record("stopBackgroundMusic").flag = releaseData;
    m_target.stopBackgroundMusic(releaseData);
}

void RecordingAudioEngine::doPauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    m_target.pauseBackgroundMusic();
}

void RecordingAudioEngine::doResumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    m_target.resumeBackgroundMusic();
}

bool RecordingAudioEngine::doIsBackgroundMusicPlaying() const {
    return m_target.isBackgroundMusicPlaying();
}

void RecordingAudioEngine::doPreloadEffect(const std::string& file) {
    record("preloadEffect", file);
    m_target.preloadEffect(file);
}

unsigned RecordingAudioEngine::doPlayEffect(const std::string& file, bool loop, float pitch, float pan,
                                            float gain) {
    // The target plays first, since the id it returns belongs in the record; the other commands
    // are recorded before they are passed on.
    const unsigned id = m_target.playEffect(file, loop, pitch, pan, gain);
    AudioCall& call = record("playEffect", file);
    call.flag = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    call.id = id;
    return id;
}

void RecordingAudioEngine::doStopEffect(unsigned id) {
    record("stopEffect").id = id;
    m_target.stopEffect(id);
}

void RecordingAudioEngine::doUnloadEffect(const std::string& file) {
    record("unloadEffect", file);
    m_target.unloadEffect(file);
}

void RecordingAudioEngine::doPauseAllEffects() {
    record("pauseAllEffects");
    m_target.pauseAllEffects();
}

void RecordingAudioEngine::doResumeAllEffects() {
    record("resumeAllEffects");
    m_target.resumeAllEffects();
}

void RecordingAudioEngine::doStopAllEffects() {
    record("stopAllEffects");
    m_target.stopAllEffects();
}

}  // namespace engine

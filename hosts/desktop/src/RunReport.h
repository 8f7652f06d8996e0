#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Value.h"

namespace desktop {

/// One call made during the run (to the audio engine or the host), with its arguments in order.
struct RecordedCall {
    std::string name;
    engine::ValueVector arguments;
};

/// What `--report FILE` writes at exit: one JSON object with the keys `frames`, `scenes`, `settings`,
/// `audio`, `host`, and any extra keys later parts add (`stages`, `totals`).
class RunReport {
public:
    /// Number of frames the run went through.
    void setFrames(std::int64_t frames) { m_frames = frames; }
    std::int64_t getFrames() const { return m_frames; }
    /// Appends the class name of a scene that started running.
    void addScene(std::string className) { m_scenes.push_back(std::move(className)); }
    const std::vector<std::string>& getScenes() const { return m_scenes; }
    /// Every saved key with its value, as read back from the store at exit.
    void setSettings(engine::ValueMap settings) { m_settings = std::move(settings); }
    /// Appends an audio engine call.
    void addAudioCall(RecordedCall call) { m_audio.push_back(std::move(call)); }
    /// Appends a request made to the host.
    void addHostRequest(RecordedCall call) { m_host.push_back(std::move(call)); }
    /// Sets a further top-level key (replacing an earlier value of the same key).
    void setExtra(const std::string& key, engine::Value value);

    /// The report as pretty-printed JSON text.
    std::string toJson() const;
    /// Writes `toJson()` to `path`; false (and one log line) when the file cannot be written.
    [[nodiscard]] bool writeFile(const std::string& path) const;

private:
    std::int64_t m_frames = 0;
    std::vector<std::string> m_scenes;
    engine::ValueMap m_settings;
    std::vector<RecordedCall> m_audio;
    std::vector<RecordedCall> m_host;
    engine::ValueMap m_extra;
};

}  // namespace desktop

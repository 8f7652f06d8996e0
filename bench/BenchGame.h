#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/GameApplication.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/Geometry.h"
#include "engine/io/FileSystem.h"
#include "engine/testing/HeadlessHarness.h"

class GameLayer;
class GameScene;

namespace bench {

/// Window of the frame benchmarks in pixels: a 16:9 phone at the art's resolution (320 × 569 points).
constexpr engine::Size kBenchFramePixels{640.0f, 1138.0f};

/// A headless run of the game started as a host starts it: a fresh settings store in a temporary folder,
/// the committed assets, English, a recording audio engine, and `GameApplication` launched into its
/// title screen. One at a time (the engine's singletons are the process's).
class GameRun {
public:
    /// Everything a host prepares, then (unless `launchNow` is false) the launch.
    explicit GameRun(engine::Size framePixels = kBenchFramePixels, bool launchNow = true);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    /// Launches the application (once); false when it failed.
    bool launch();
    /// False when the launch failed or has not happened.
    bool isLaunched() const { return m_isLaunched; }
    engine::HeadlessHarness& harness() { return *m_harness; }
    engine::RecordingAudioEngine& audio() { return m_audio; }

    /// Replaces the running screen with the game screen of `stage` at once and, with `start`, taps the
    /// help overlay and waits until play has started. Null when the stage has no board or play does not
    /// start.
    GameLayer* openStage(int stage, bool start = true);
    /// The game screen opened last, or null.
    GameScene* scene() const { return m_scene; }

private:
    std::string m_storeDirectory;
    engine::NullAudioEngine m_silence;
    engine::RecordingAudioEngine m_audio{m_silence};
    std::unique_ptr<engine::HeadlessHarness> m_harness;
    GameApplication m_application;
    GameScene* m_scene = nullptr;
    bool m_hasStore = false;
    bool m_isLaunched = false;
};

/// The real disk, noting the path of every file read, in order: read whole, or compared with bytes
/// a loader kept.
class RecordingFileSystem : public engine::DiskFileSystem {
public:
    std::optional<engine::FileBytes> read(const std::string& path) const override;
    bool holds(const std::string& path, const engine::FileBytes& bytes) const override;
    /// Paths read so far (repeats included).
    const std::vector<std::string>& reads() const { return m_reads; }
    /// The paths of `reads()` that were only compared with kept bytes, in order.
    const std::vector<std::string>& comparisons() const { return m_comparisons; }

private:
    mutable std::vector<std::string> m_reads;
    mutable std::vector<std::string> m_comparisons;
};

/// Files that `work` reads through the engine's file utilities, in order (repeats included), those
/// ending in `suffix` only.
std::vector<std::string> filesReadBy(const std::function<void()>& work, const std::string& suffix);

}  // namespace bench

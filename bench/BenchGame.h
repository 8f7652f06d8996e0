#pragma once

#include <memory>
#include <string>

#include "Common/GameApplication.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/base/Geometry.h"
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
    explicit GameRun(engine::Size framePixels = kBenchFramePixels);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    /// False when the launch failed.
    bool isLaunched() const { return m_isLaunched; }
    engine::HeadlessHarness& harness() { return *m_harness; }
    engine::NullAudioEngine& audio() { return m_audio; }

    /// Replaces the running screen with the game screen of `stage` at once and, with `start`, starts
    /// play as the help overlay does. Null when the stage has no board.
    GameLayer* openStage(int stage, bool start = true);
    /// The game screen opened last, or null.
    GameScene* scene() const { return m_scene; }

private:
    std::string m_storeDirectory;
    engine::NullAudioEngine m_audio;
    std::unique_ptr<engine::HeadlessHarness> m_harness;
    GameApplication m_application;
    GameScene* m_scene = nullptr;
    bool m_isLaunched = false;
};

}  // namespace bench

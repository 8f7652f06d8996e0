#pragma once

#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/testing/HeadlessHarness.h"

class GameLayer;
class GameScene;
class PhysicsSprite;

namespace boardtest {

/// Folder of the board's fixtures: stages and body files in "stages", the sprite sheet in "images".
std::string boardFixtureDir();

/// A headless engine set up as start-up sets it up (portrait 320 × 480 window at content scale 2,
/// search paths, the board's sprite sheet, sound on) with a fresh store and a recording audio engine.
class BoardEnvironment {
public:
    explicit BoardEnvironment(const std::string& assetRoot = boardFixtureDir(),
                              const std::vector<std::string>& searchPaths = {"stages", "images"});
    ~BoardEnvironment();
    BoardEnvironment(const BoardEnvironment&) = delete;
    BoardEnvironment& operator=(const BoardEnvironment&) = delete;

    engine::HeadlessHarness& harness() { return m_harness; }
    engine::RecordingAudioEngine& audio() { return m_game.audio(); }

    /// Runs the game screen of `stage` as the running scene with its help overlay taken away; with
    /// `start`, play starts as the overlay's tap would start it. Null when the screen cannot be made.
    GameScene* openStage(int stage, bool start = true);
    /// The running game screen, or null.
    GameScene* scene() const { return m_scene.get(); }
    /// The running board, or null.
    GameLayer* board() const;

    /// Number of "playEffect FILE" calls recorded so far.
    int effectCount(const std::string& file);

    /// Finger `id` down at `from`, moves of at most `stepPoints` per frame to `to`, `holdFrames` frames
    /// at `to`, then up (no frames after the lift).
    void drag(int id, engine::Vec2 from, engine::Vec2 to, float stepPoints = 4.0f, int holdFrames = 0);
    /// Runs frames until the board is idle (at most `maxFrames`); false if it never was.
    bool waitUntilIdle(int maxFrames = 600);

private:
    gametest::GameEnvironment m_game;
    engine::HeadlessHarness m_harness;
    // Kept alive after the screen hands over to the result screen, for the tests that look back at it.
    engine::RefPtr<GameScene> m_scene;
};

/// The centre of a piece's picture in window points.
engine::Vec2 centreOf(const PhysicsSprite& piece);

/// Rectangle of grid cell (column, row), rows from the bottom, in window points on `board`.
engine::Rect cellRect(const GameLayer& board, int column, int row);

}  // namespace boardtest

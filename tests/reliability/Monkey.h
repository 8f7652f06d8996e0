#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/testing/HeadlessHarness.h"

class GameScene;
class VideoAdUtil_Desktop;

namespace reliability {

/// Counts of what a monkey did, for the test's report.
struct MonkeyStats {
    std::uint64_t frames = 0;       ///< main-loop steps run
    std::uint64_t taps = 0;         ///< single taps (on menu items or anywhere)
    std::uint64_t drags = 0;        ///< one-finger drags (of cars or anywhere)
    std::uint64_t batches = 0;      ///< multi-finger gestures
    std::uint64_t backgrounds = 0;  ///< trips to the background
    std::uint64_t adReports = 0;    ///< video-ad reports and host actions sent at random
    std::uint64_t stageEnds = 0;    ///< game screens that reached their end
    std::uint64_t gameScreens = 0;  ///< game screens that came on
};

/// A random player of the launched game: taps menu items and random points, drags cars along their
/// axes and anywhere, puts several fingers down at once, sends the app to the background and back,
/// and sends the video-ad stand-in reports at any time. Everything follows from the seed.
class Monkey {
public:
    /// Plays on `harness` (a launched game), with `videoAds` registered as the game's video source.
    Monkey(engine::HeadlessHarness& harness, VideoAdUtil_Desktop& videoAds, std::uint64_t seed);

    /// Runs one frame: maybe starts a gesture or an event, moves the running gesture on, steps the
    /// main loop and counts the host frame of a running stand-in video.
    void step();

    /// The game screen on screen or coming in, or null.
    static GameScene* currentGameScreen();

    const MonkeyStats& getStats() const { return m_stats; }

private:
    struct Finger {
        int id = 0;
        engine::Vec2 from;
        engine::Vec2 to;
    };

    void startSomething();
    void tapMenuItem();
    void tapAnywhere();
    void dragCar(GameScene& game);
    void dragAnywhere();
    void putFingersDown();
    void goToBackground();
    void sendAdReport();
    void moveFingers();

    engine::Vec2 randomPoint();
    int randomInt(int low, int high);
    float randomFloat(float low, float high);
    bool chance(double probability);

    engine::HeadlessHarness& m_harness;
    VideoAdUtil_Desktop& m_videoAds;
    std::mt19937_64 m_random;
    MonkeyStats m_stats;

    std::vector<Finger> m_fingers;   // the running gesture's fingers
    int m_gestureFrames = 0;         // frames the gesture has run
    int m_gestureLength = 0;         // frames it lasts
    bool m_cancelGesture = false;    // ends in a cancel instead of a lift
    int m_backgroundFramesLeft = 0;  // frames left in the background
    int m_nextFingerId = 0;
    GameScene* m_lastGame = nullptr;
    bool m_lastGameOver = false;
};

}  // namespace reliability

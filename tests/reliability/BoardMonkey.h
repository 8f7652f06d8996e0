#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/testing/HeadlessHarness.h"

class GameLayer;
class GameScene;
class PhysicsSprite;

namespace reliability {

/// Counts of what a board monkey did, for the test's report.
struct BoardMonkeyStats {
    std::uint64_t frames = 0;            ///< main-loop steps run
    std::uint64_t fingersDown = 0;       ///< fingers put down on the board
    std::uint64_t secondFingers = 0;     ///< fingers put down while another was down
    std::uint64_t cancels = 0;           ///< fingers that ended in a cancel
    std::uint64_t liftsWhileHidden = 0;  ///< fingers lifted or cancelled while the app was hidden
    std::uint64_t pauses = 0;            ///< pause or hint buttons tapped
    std::uint64_t backgrounds = 0;       ///< trips to the background
    std::uint64_t drags = 0;             ///< drags finished
    std::uint64_t moves = 0;             ///< finished drags that changed a car's cell
    std::uint64_t idleChecks = 0;        ///< idle moments at which the board was checked
    std::uint64_t stages = 0;            ///< game screens opened
    std::uint64_t clears = 0;            ///< stages cleared
};

/// A random player of the board alone: one to three fingers going down (mostly on cars), moving, lifting
/// or being cancelled at any time, the pause and hint buttons, and trips to the background with fingers
/// lifted while hidden, on a spread of stages. At every idle moment (no finger down, no released car on
/// its way onto the grid) it checks that no drag is left going, that every car lies on its cells, that
/// no two pieces overlap and that the move counter equals the finished drags that changed a car's cell,
/// as the monkey counts them itself. Everything follows from the seed.
class BoardMonkey {
public:
    /// Plays on `harness` (a launched game), opening `stages` in turn.
    BoardMonkey(engine::HeadlessHarness& harness, std::vector<int> stages, std::uint64_t seed);

    /// Runs one frame: maybe events, then one main-loop step, then the checks. Returns the first broken
    /// rule, or an empty string.
    std::string step();

    const BoardMonkeyStats& getStats() const { return m_stats; }

private:
    struct Finger {
        int id = 0;
        engine::Vec2 at;
        engine::Vec2 velocity;  // points per frame
    };
    struct Piece {
        PhysicsSprite* piece = nullptr;
        engine::Rect start;  // its rectangle when the stage opened
        bool movesVertically = false;
        bool isFixed = false;
    };

    void openNextStage();
    void startSomething(GameScene& game);
    void fingerDown();
    void moveFingers();
    void endFinger(std::size_t index, bool isCancel);
    void tapButtons(GameScene& game);
    void goToBackground();
    void whileHidden();

    /// Follows the board's selection after anything that may change it; `beganWhileDragging` for a
    /// finger that went down on the board while a drag was in progress.
    void observe(bool beganWhileDragging = false);
    void finishTracked();
    int cellIndexOf(const PhysicsSprite& car) const;
    std::string idleProblem() const;
    std::string describe(const PhysicsSprite& piece) const;

    GameScene* game() const;
    GameLayer* board() const;
    bool isDragging() const;
    engine::Vec2 randomBoardPoint();
    int randomInt(int low, int high);
    float randomFloat(float low, float high);
    bool chance(double probability);

    engine::HeadlessHarness& m_harness;
    std::vector<int> m_stages;
    std::size_t m_nextStage = 0;
    std::mt19937_64 m_random;
    BoardMonkeyStats m_stats;

    std::vector<Finger> m_fingers;
    std::vector<Piece> m_pieces;
    int m_nextFingerId = 0;
    int m_hiddenFramesLeft = 0;
    int m_stageFrames = 0;
    float m_gridBottom = 0.0f;
    // The drag the monkey follows: its car and the car's cell index when it began.
    PhysicsSprite* m_tracked = nullptr;
    int m_trackedStart = 0;
    long m_trackedDrag = 0;
    int m_expectedMoves = 0;
    bool m_wasCleared = false;
};

}  // namespace reliability

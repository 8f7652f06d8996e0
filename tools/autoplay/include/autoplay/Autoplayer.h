#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "autoplay/StagePlan.h"
#include "engine/base/Geometry.h"

class GameLayer;
class GameScene;

namespace autoplay {

/// The host's touch injection, in window points (origin bottom-left, y up).
class TouchHost {
public:
    virtual void touchBegan(int id, engine::Vec2 point) = 0;
    virtual void touchMoved(int id, engine::Vec2 point) = 0;
    virtual void touchEnded(int id, engine::Vec2 point) = 0;

protected:
    ~TouchHost() = default;
};

/// Plays a stage's drags as touches, one frame at a time: for each move a finger goes down on the car's
/// centre, moves smoothly along the car's axis to the target, lifts, and the board is left to snap
/// until it is idle again; the final move is one drag that lifts once the stage has cleared.
///
/// Call `update()` once before every main-loop step. It finds the game screen in the running scene and
/// waits for play to start (the help overlay dismissed); it never starts play itself.
class Autoplayer {
public:
    /// How the finger moves.
    struct Options {
        float pointsPerFrame = 6.0f;  ///< finger speed along the axis
        int maxWaitFrames = 900;      ///< frames to wait for the board to become idle or to clear
        int touchId = 0;              ///< the finger's identifier
    };
    /// Where a play stands.
    enum class State { Waiting, Playing, Cleared, Failed };

    /// Plays `drags` through `host` (not owned; it must outlive the autoplayer).
    Autoplayer(std::vector<Drag> drags, TouchHost& host);
    Autoplayer(std::vector<Drag> drags, TouchHost& host, Options options);

    /// Advances by one frame: injects the touches of this frame.
    void update();

    State getState() const { return m_state; }
    /// Why the play failed; empty otherwise.
    const std::string& getError() const { return m_error; }
    /// Index of the drag being played (the number of drags done).
    std::size_t getDragIndex() const { return m_index; }
    /// True once the stage has cleared or the play has failed.
    bool isFinished() const { return m_state == State::Cleared || m_state == State::Failed; }

    /// The game screen of the running scene, or null.
    static GameScene* findGameScene();

private:
    enum class Phase { Idle, Moving, Pushing, Settling };

    void fail(const std::string& reason);
    void beginDrag(const GameLayer& board);
    void moveFinger();

    std::vector<Drag> m_drags;
    TouchHost& m_host;
    Options m_options;
    State m_state = State::Waiting;
    Phase m_phase = Phase::Idle;
    std::string m_error;
    std::size_t m_index = 0;
    engine::Vec2 m_finger;
    engine::Vec2 m_target;
    int m_waited = 0;
};

}  // namespace autoplay

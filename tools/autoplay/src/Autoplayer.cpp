/*
 * Turns a list of drags into touch calls, one step per update(). A drag starts in Idle once the
 * board is idle, and advances in Moving until the finger reaches its target. An ordinary drag then
 * lifts and goes through Settling back to Idle, while the final one goes to Pushing and lifts when
 * the stage has cleared. The waits share the counter m_waited, so it has to be reset whenever a
 * new wait begins. Cleared and Failed are end states, after which update() does nothing.
 */
#include "autoplay/Autoplayer.h"

#include <cmath>
#include <utility>

#include "Game/Layers/GameLayer.h"
#include "Scenes/GameScene.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"

namespace autoplay {

namespace {

// How far past its target the finger keeps pushing the player car while waiting for the clear.
constexpr float kPushPoints = 40.0f;

// Returns the target itself once it is within one step, so callers can compare positions exactly
// and a zero length is not divided by. A distance of 20 at 6 per frame takes four steps: 6, 12,
// 18, 20.
engine::Vec2 stepToward(engine::Vec2 from, engine::Vec2 to, float step) {
    const engine::Vec2 delta = to - from;
    const float length = delta.length();
    return length <= step ? to : from + delta * (step / length);
}

}  // namespace

Autoplayer::Autoplayer(std::vector<Drag> drags, TouchHost& host)
    : Autoplayer(std::move(drags), host, Options{}) {}

Autoplayer::Autoplayer(std::vector<Drag> drags, TouchHost& host, Options options)
    : m_drags(std::move(drags)), m_host(host), m_options(options) {}

// Uses peekInstance and checks for null, and looks only at the running scene's direct children.
GameScene* Autoplayer::findGameScene() {
    const engine::Director* director = engine::Director::peekInstance();
    engine::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!scene) {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (auto* game = dynamic_cast<GameScene*>(child)) {
            return game;
        }
    }
    return nullptr;
}

void Autoplayer::fail(const std::string& reason) {
    m_state = State::Failed;
    m_error = "move " + std::to_string(m_index + 1) + " of " + std::to_string(m_drags.size()) + ": " + reason;
}

void Autoplayer::update() {
    if (isFinished()) {
        return;
    }
    GameScene* scene = findGameScene();
    GameLayer* board = scene ? scene->getGameLayer() : nullptr;
    if (!board) {
        if (++m_waited > m_options.maxWaitFrames) {
            fail("no board on screen");
        }
        return;
    }
    // Frames spent here are not counted, so play may start as late as it likes without a timeout.
    if (!scene->getIsGameStart()) {
        return;
    }
    switch (m_phase) {
        case Phase::Idle:
            // Checked before beginDrag, which indexes m_drags without a check of its own. An empty
            // list ends here as well.
            if (m_index >= m_drags.size()) {
                fail("the moves are done but the stage has not cleared");
            } else if (board->getIsCleared()) {
                fail("the stage cleared before its last move");
            } else if (board->isIdle()) {
                beginDrag(*board);
            } else if (++m_waited > m_options.maxWaitFrames) {
                fail("the board never became idle");
            }
            return;
        case Phase::Moving:
            // The touch went down in an earlier update, so by now the board should have a car
            // selected; if not, the moves would drag nothing.
            if (!board->getSelected()) {
                fail("no car under the finger");
                return;
            }
            moveFinger();
            return;
        case Phase::Pushing:
            if (board->getIsCleared()) {
                m_host.touchEnded(m_options.touchId, m_finger);
                ++m_index;
                m_state = State::Cleared;
                return;
            }
            // After reaching the push target the finger stays down and still, and only the wait
            // for the clear goes on.
            if (m_finger != m_target) {
                m_finger = stepToward(m_finger, m_target, m_options.pointsPerFrame);
                m_host.touchMoved(m_options.touchId, m_finger);
            }
            if (++m_waited > m_options.maxWaitFrames) {
                fail("the stage did not clear");
            }
            return;
        case Phase::Settling:
            if (board->isIdle()) {
                m_phase = Phase::Idle;
                m_waited = 0;
            } else if (++m_waited > m_options.maxWaitFrames) {
                fail("the car did not come to rest");
            }
            return;
    }
}

void Autoplayer::beginDrag(const GameLayer& board) {
    const Drag& drag = m_drags[m_index];
    // Drags are in map points, so the board's vertical offset is added before converting to the
    // window points the host expects.
    const engine::Vec2 offset{0.0f, board.getBoardOffsetY()};
    m_finger = board.convertToWorldSpace(drag.from + offset);
    m_target = board.convertToWorldSpace(drag.to + offset);
    m_host.touchBegan(m_options.touchId, m_finger);
    m_state = State::Playing;
    m_phase = Phase::Moving;
    m_waited = 0;
}

void Autoplayer::moveFinger() {
    m_finger = stepToward(m_finger, m_target, m_options.pointsPerFrame);
    m_host.touchMoved(m_options.touchId, m_finger);
    if (m_finger != m_target) {
        return;
    }
    const Drag& drag = m_drags[m_index];
    // Starts the count afresh for the wait that follows, either for the clear or for the car to
    // come to rest.
    m_waited = 0;
    if (drag.isFinal) {
        // The final drag is not lifted: its target moves kPushPoints further along the same
        // direction, and m_index stays put until the clear is seen.
        const engine::Vec2 direction = (drag.to - drag.from).normalized();
        m_target = m_finger + direction * kPushPoints;
        m_phase = Phase::Pushing;
        return;
    }
    m_host.touchEnded(m_options.touchId, m_finger);
    ++m_index;
    m_phase = Phase::Settling;
}

}  // namespace autoplay

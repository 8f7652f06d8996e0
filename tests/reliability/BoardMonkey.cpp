/*
 * Plays a board game at random through a headless harness and checks the board whenever it comes
 * to rest. Each step() opens a new stage if needed, injects random touches, runs one main-loop
 * frame and, if no finger is down and no car is settling, returns the first broken rule as text.
 * Alongside the game, observe() follows which car is selected and keeps its own count of moves,
 * which idleProblem() compares with the game's score. For that count to hold, observe() has to run
 * after events that can change the selection. Random choices are all drawn from one seeded
 * generator, so adding or reordering a draw changes every later choice of a run.
 */
#include "BoardMonkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Game/Box2D/EnemyBodySprite.h"
#include "Game/Box2D/PhysicsSprite.h"
#include "Game/Box2D/PlayerBodySprite.h"
#include "Game/Layers/GameLayer.h"
#include "GameDriving.h"
#include "Scenes/GameScene.h"
#include "engine/app/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

namespace reliability {

namespace {

constexpr int kMaxFingers = 3;
constexpr float kCell = 40.0f;
constexpr float kGridLeft = 40.0f;
constexpr float kTolerance = 0.5f;  // points
// Frames a stage is played before the next one of the spread opens (at its next idle moment).
constexpr int kStageFrames = 3000;
// HUD items: stage frame, moves frame, hint, reset, pause.
constexpr std::size_t kHintButton = 2;
constexpr std::size_t kPauseButton = 4;

engine::Vec2 centreOf(const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    return node.convertToWorldSpace(engine::Vec2{size.width / 2.0f, size.height / 2.0f});
}

// The rectangle of the piece's sprite. Cell checks measure it against the grid, and fingerDown
// uses its middle directly as a touch point.
engine::Rect boxOf(const PhysicsSprite& piece) {
    return piece.getSprite()->getBoundingBox();
}

// Distance of `offset` from the nearest whole number of cells.
float offGrid(float offset) {
    // Works on both sides of a grid line: 119.7 rounds to 3 cells and gives 0.3, within
    // kTolerance, while 81 rounds to 2 cells and gives 1, which is off the grid.
    return std::fabs(offset - kCell * std::round(offset / kCell));
}

}  // namespace

// `stages` must not be empty, because its size is the divisor. The modulo reads m_stages, not the
// moved-from parameter, and relies on m_stages being declared before m_nextStage. With 17 stages,
// seed 11 starts at index 11.
BoardMonkey::BoardMonkey(engine::HeadlessHarness& harness, std::vector<int> stages, std::uint64_t seed)
    : m_harness(harness), m_stages(std::move(stages)), m_nextStage(seed % m_stages.size()), m_random(seed) {}

GameScene* BoardMonkey::game() const {
    return screenOf<GameScene>(engine::Director::getInstance()->getRunningScene());
}

GameLayer* BoardMonkey::board() const {
    GameScene* scene = game();
    return scene ? scene->getGameLayer() : nullptr;
}

bool BoardMonkey::isDragging() const {
    const GameLayer* b = board();
    // A car can stay selected after its finger has let go, so a selection alone does not mean that
    // a drag is in progress.
    return b && b->getSelected() && b->getIsTouchable() && !b->getIsReleased() && !b->getIsCleared();
}

std::string BoardMonkey::step() {
    // Hidden calls run no main-loop step and leave the frame count as it is, so a caller looping
    // on frames makes extra calls.
    if (m_hiddenFramesLeft > 0) {
        whileHidden();
        return {};
    }
    GameScene* scene = game();
    const bool isStageDone =
        m_stageFrames >= kStageFrames && m_fingers.empty() && board() && board()->isIdle();
    // A stage that has used up its frames is left only with no finger down and an idle board, so
    // its last drag is finished and counted first. A missing board or a finished game is replaced
    // at once.
    if (!scene || scene->getIsGameOver() || !board() || isStageDone) {
        openNextStage();
        scene = game();
        if (!scene || !board()) {
            // openNextStage has already moved m_nextStage on, so the stage that failed is the one
            // before it. Adding the size first keeps the unsigned subtraction from wrapping: with
            // 17 stages and m_nextStage at 0, this gives index 16.
            return "stage " +
                   std::to_string(m_stages[(m_nextStage + m_stages.size() - 1) % m_stages.size()]) +
                   " did not open";
        }
    }
    // Counts a clear once per stage, however many frames the cleared board stays up; openNextStage
    // resets the flag.
    if (board()->getIsCleared() && !m_wasCleared) {
        m_wasCleared = true;
        ++m_stats.clears;
    }
    startSomething(*scene);
    // startSomething may have just gone to the background, and then no frame may run.
    if (m_hiddenFramesLeft > 0) {
        return {};
    }
    m_harness.step();
    ++m_stats.frames;
    ++m_stageFrames;
    observe();
    // Fetched again because the frame just run may have changed the scene.
    GameLayer* b = board();
    // Idle: no finger down, and no released car on its way onto the grid.
    if (!b || !m_fingers.empty() || b->getIsReleased() || b->getIsSnapping() || b->getIsCleared()) {
        return {};
    }
    ++m_stats.idleChecks;
    return idleProblem();
}

void BoardMonkey::openNextStage() {
    // Lifts the fingers while the old scene still runs, so none stays down in the harness when the
    // new one opens. observe() is not called, so a drag cut off here counts neither as a drag nor
    // as a move.
    for (const Finger& finger : m_fingers) {
        m_harness.touchEnded(finger.id, finger.at);
    }
    m_fingers.clear();
    // Points at a sprite of the old board, so it must be dropped before the scene is replaced.
    m_tracked = nullptr;
    const int stage = m_stages[m_nextStage];
    m_nextStage = (m_nextStage + 1) % m_stages.size();
    engine::Director* director = engine::Director::getInstance();
    director->resume();
    director->replaceScene(GameScene::createScene(kGameModeNormal, stage, false));
    m_harness.step();
    // A tap on the help overlay starts play once its fade-out has ended.
    const engine::Size size = director->getWinSize();
    m_harness.touchBegan(m_nextFingerId, engine::Vec2{size.width / 2.0f, size.height / 2.0f});
    m_harness.touchEnded(m_nextFingerId, engine::Vec2{size.width / 2.0f, size.height / 2.0f});
    m_nextFingerId = (m_nextFingerId + 1) % 1000;
    // The extra 1 is the single step run above, before the tap.
    m_stats.frames += static_cast<std::uint64_t>(m_harness.advance(0.2)) + 1;
    ++m_stats.stages;
    m_stageFrames = 0;
    m_expectedMoves = 0;
    m_wasCleared = false;

    m_pieces.clear();
    GameLayer* b = board();
    if (!b || !game()->getIsGameStart()) {
        return;
    }
    // The lower edge of the bottom row; vertical cell offsets are measured from here, so it must
    // be set before any cell index is taken.
    m_gridBottom = -172.0f + b->getBoardOffsetY();
    // The order matters: the player at index 0, then the enemies, then the blocks. fingerDown
    // picks cars by index and relies on it.
    m_pieces.push_back({b->getPlayer(), boxOf(*b->getPlayer()), true, false});
    for (EnemyBodySprite* enemy : b->getEnemies()) {
        // An enemy of type 5 is held to its starting place like a block, whatever its direction.
        m_pieces.push_back({enemy, boxOf(*enemy), enemy->isVertical(), enemy->getType() == 5});
    }
    for (EnemyBodySprite* block : b->getBlocks()) {
        m_pieces.push_back({block, boxOf(*block), false, true});
    }
}

void BoardMonkey::startSomething(GameScene& scene) {
    tapButtons(scene);
    if (m_fingers.size() < kMaxFingers && !board()->getIsCleared() && chance(0.04)) {
        fingerDown();
    }
    moveFingers();
    // Runs backwards because endFinger erases the entry, which shifts only the fingers already
    // visited.
    for (std::size_t i = m_fingers.size(); i-- > 0;) {
        if (chance(0.02)) {
            endFinger(i, chance(0.25));
        }
    }
    if (chance(0.002)) {
        goToBackground();
    }
}

void BoardMonkey::fingerDown() {
    engine::Vec2 point = randomBoardPoint();
    engine::Vec2 velocity{randomFloat(-6.0f, 6.0f), randomFloat(-6.0f, 6.0f)};
    if (!m_pieces.empty() && chance(0.75)) {
        // Mostly a car, the player's more often, dragged mostly along its own axis.
        const std::size_t cars = 1 + board()->getEnemies().size();
        // The range stops before the blocks. With 8 cars the player is picked with probability 0.3
        // + 0.7 / 8, about 0.39.
        const Piece& car = m_pieces[chance(0.3) ? 0 : static_cast<std::size_t>(randomInt(0, int(cars) - 1))];
        const engine::Rect box = boxOf(*car.piece);
        point =
            engine::Vec2{box.getMidX() + randomFloat(-4.0f, 4.0f), box.getMidY() + randomFloat(-4.0f, 4.0f)};
        const float speed = randomFloat(0.5f, 9.0f) * (chance(0.5) ? 1.0f : -1.0f);
        const bool along = chance(0.85);
        // The equality covers both axes: a vertical car dragged along its axis and a horizontal
        // one dragged across it both get a vertical velocity, and the other two cases a horizontal
        // one.
        velocity = car.movesVertically == along ? engine::Vec2{0.0f, speed} : engine::Vec2{speed, 0.0f};
    }
    m_stats.secondFingers += m_fingers.empty() ? 0 : 1;
    ++m_stats.fingersDown;
    // Must be read before the touch is sent, since the touch itself can end the drag or begin one.
    const bool wasDragging = isDragging();
    m_fingers.push_back({m_nextFingerId, point, velocity});
    m_nextFingerId = (m_nextFingerId + 1) % 1000;
    m_harness.touchBegan(m_fingers.back().id, point);
    observe(wasDragging);
}

void BoardMonkey::moveFingers() {
    for (Finger& finger : m_fingers) {
        if (chance(0.03)) {
            finger.velocity = finger.velocity * -1.0f;
        }
        // In the other 30% of frames the finger rests and sends no move. Positions are not
        // clamped, so a finger may wander off the board.
        if (chance(0.7)) {
            finger.at = finger.at + finger.velocity;
            m_harness.touchMoved(finger.id, finger.at);
        }
    }
}

void BoardMonkey::endFinger(std::size_t index, bool isCancel) {
    // A copy, because the erase below invalidates references into the vector.
    const Finger finger = m_fingers[index];
    m_fingers.erase(m_fingers.begin() + static_cast<std::ptrdiff_t>(index));
    if (isCancel) {
        ++m_stats.cancels;
        m_harness.touchCancelled(finger.id, finger.at);
    } else {
        m_harness.touchEnded(finger.id, finger.at);
    }
    observe();
}

// The pause and hint buttons while playing; the pause menu's game button and the hint offer's no while
// a pause layer is up.
void BoardMonkey::tapButtons(GameScene& scene) {
    engine::Node* target = nullptr;
    if (engine::Node* layer = scene.getChildByTag(GameScene::kTagPauseLayer)) {
        // Either menu may be the one that is up; in both, the child at index 1 is the button to
        // tap.
        engine::Node* menu = layer->getChildByTag(2) ? layer->getChildByTag(2) : layer->getChildByTag(4);
        if (menu && menu->getChildren().size() > 1 && chance(0.03)) {
            target = menu->getChildren()[1];
        }
    } else if (engine::Menu* hud = scene.getPauseMenu(); hud && hud->isEnabled()) {
        if (chance(0.002)) {
            target = hud->getChildren()[kPauseButton];
        } else if (chance(0.001)) {
            target = hud->getChildren()[kHintButton];
        }
        // Counts only taps on the HUD buttons, not the taps that answer a pause layer.
        m_stats.pauses += target ? 1 : 0;
    }
    if (!target) {
        return;
    }
    const engine::Vec2 point = centreOf(*target);
    // The tap begins and ends within one frame under its own id and never enters m_fingers, so it
    // neither uses up a finger slot nor delays an idle check.
    m_harness.touchBegan(m_nextFingerId, point);
    m_harness.touchEnded(m_nextFingerId, point);
    m_nextFingerId = (m_nextFingerId + 1) % 1000;
    observe();
}

void BoardMonkey::goToBackground() {
    m_harness.enterBackground();
    ++m_stats.backgrounds;
    // Counted in calls of step(), not in frames run.
    m_hiddenFramesLeft = randomInt(1, 90);
    observe();
}

// The host runs no frames while hidden, but fingers may still lift or be cancelled.
void BoardMonkey::whileHidden() {
    for (std::size_t i = m_fingers.size(); i-- > 0;) {
        if (chance(0.05)) {
            ++m_stats.liftsWhileHidden;
            endFinger(i, chance(0.5));
        }
    }
    // The call that reaches 0 only brings the app back; play goes on with the next step().
    if (--m_hiddenFramesLeft == 0) {
        m_harness.enterForeground();
        observe();
    }
}

void BoardMonkey::observe(bool beganWhileDragging) {
    GameLayer* b = board();
    if (!b) {
        // With no board there is nothing to compare with, so the drag is dropped uncounted.
        m_tracked = nullptr;
        return;
    }
    PhysicsSprite* selected = b->getSelected();
    // A finger that goes down on the car being dragged ends that drag and begins a new one.
    // So does the end of a snap when a finger went down during it and is still down: the next drag
    // begins in the same frame, maybe on the same car.
    const bool isRestarted = selected && selected == m_tracked &&
                             ((beganWhileDragging && isDragging()) || b->getDragCount() != m_trackedDrag);
    if (m_tracked && (selected != m_tracked || isRestarted)) {
        finishTracked();
    }
    // finishTracked has cleared m_tracked, so a drag restarted on the same car also gets here and
    // records a new starting cell and drag count.
    if (selected && selected != m_tracked) {
        m_tracked = selected;
        m_trackedStart = cellIndexOf(*selected);
        m_trackedDrag = b->getDragCount();
    }
}

void BoardMonkey::finishTracked() {
    ++m_stats.drags;
    // The drag that clears the stage is not counted.
    if (!board()->getIsCleared() && cellIndexOf(*m_tracked) != m_trackedStart) {
        ++m_expectedMoves;
        ++m_stats.moves;
    }
    m_tracked = nullptr;
}

int BoardMonkey::cellIndexOf(const PhysicsSprite& car) const {
    const engine::Rect box = boxOf(car);
    const float offset = car.isVertical() ? box.getMinY() - m_gridBottom : box.getMinX() - kGridLeft;
    // Rounds to the nearest cell, so a car slightly off the grid still gets a definite index: a
    // horizontal car with its left edge at 118 has offset 78, or 1.95 cells, and index 2.
    return static_cast<int>(std::lround(offset / kCell));
}

std::string BoardMonkey::idleProblem() const {
    if (const PhysicsSprite* selected = board()->getSelected()) {
        return describe(*selected) + " is still being dragged with no finger down";
    }
    const int score = game()->getScore();
    if (score != m_expectedMoves) {
        return "the move counter shows " + std::to_string(score) + " but " + std::to_string(m_expectedMoves) +
               " finished drags changed a car's cell";
    }
    for (const Piece& piece : m_pieces) {
        const engine::Rect box = boxOf(*piece.piece);
        const float alongX = std::fabs(box.getMinX() - piece.start.getMinX());
        const float alongY = std::fabs(box.getMinY() - piece.start.getMinY());
        // Fixed pieces must not have moved on either axis. A car must keep its starting position
        // across its axis and lie on a whole cell along it, however far it has travelled.
        const bool isOff = piece.isFixed ? alongX > kTolerance || alongY > kTolerance
                           : piece.movesVertically
                               ? alongX > kTolerance || offGrid(box.getMinY() - m_gridBottom) > kTolerance
                               : alongY > kTolerance || offGrid(box.getMinX() - kGridLeft) > kTolerance;
        if (isOff) {
            return describe(*piece.piece) + " does not lie on its cells";
        }
    }
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        const engine::Rect a = boxOf(*m_pieces[i].piece);
        for (std::size_t j = i + 1; j < m_pieces.size(); ++j) {
            const engine::Rect b = boxOf(*m_pieces[j].piece);
            // Negative when the pieces are apart and 0 when they only touch: spans 40 to 80 and 80
            // to 120 give 80 - 80. Neighbours therefore pass, and only an excess on both axes is
            // an overlap.
            const float overlapX = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
            const float overlapY = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
            if (overlapX > kTolerance && overlapY > kTolerance) {
                return describe(*m_pieces[i].piece) + " overlaps " + describe(*m_pieces[j].piece);
            }
        }
    }
    return {};
}

std::string BoardMonkey::describe(const PhysicsSprite& piece) const {
    const engine::Rect box = boxOf(piece);
    char text[128];
    std::snprintf(text, sizeof text, "piece tag %d at (%.2f, %.2f) %.0f x %.0f on stage %d",
                  piece.getSprite()->getTag(), static_cast<double>(box.getMinX()),
                  static_cast<double>(box.getMinY()), static_cast<double>(box.size.width),
                  static_cast<double>(box.size.height), board()->getStage());
    return text;
}

engine::Vec2 BoardMonkey::randomBoardPoint() {
    // The grid with its wall ring, kept below the HUD strip.
    const float top =
        std::min(m_gridBottom + 7.0f * kCell, engine::Director::getInstance()->getWinSize().height - 60.0f);
    // The braces fix the order of the two draws, x before y, which keeps a seed's run repeatable.
    return {randomFloat(0.0f, 320.0f), randomFloat(m_gridBottom - kCell, top)};
}

int BoardMonkey::randomInt(int low, int high) {
    // Both bounds are included, so callers pass the last valid index, not the size.
    return std::uniform_int_distribution<int>(low, high)(m_random);
}

float BoardMonkey::randomFloat(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(m_random);
}

bool BoardMonkey::chance(double probability) {
    // A new distribution for each draw carries nothing over, so the state of m_random alone
    // decides what follows.
    return std::bernoulli_distribution(probability)(m_random);
}

}  // namespace reliability

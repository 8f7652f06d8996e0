/*
 * Plays a range of stages as a state machine stepped once a frame: title, stage select, game and
 * result, ending in Done or Failed. Each step first lifts a finger pressed on the frame before;
 * otherwise it finds the settled screen and hands it to the state's handler, which presses at most
 * one button or lets the board's autoplayer act. m_stage is the stage wanted, and a non-null
 * m_player means that its play has begun and its result is not recorded yet. Stage select serves
 * only the first stage; later ones are reached from the result screen. The report values are built
 * from the outcomes gathered on the way.
 */
#include "AutoplayRun.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Common/PrivateUserDefault.h"
#include "Game/Layers/GameLayer.h"
#include "Scenes/EndingScene.h"
#include "Scenes/GameScene.h"
#include "Scenes/SelectScene.h"
#include "Scenes/TitleScene.h"
#include "autoplay/StagePlan.h"
#include "engine/app/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "stagekit/StageCheck.h"

namespace desktop {
namespace {

// Frames a screen may take before the run counts as stuck: the title's intro, slides and fades fit
// easily; a stage's own moves are bounded by the autoplayer's waits.
constexpr std::int64_t kMenuScreenFrames = 60 * 60;
constexpr std::int64_t kStageFrames = 60 * 60 * 20;
constexpr int kTapFinger = 0;
// The board ends the game, and the game screen saves the progress, this many frames after the clear.
constexpr std::int64_t kClearToEndFrames = 75;

// ZENTROVA_MARK_COMMITS set: a line on stderr just before the frame that saves a stage's end, which
// the kill tests of saved progress time their kills by.
bool isMarkingCommits() {
    // Unset and set but empty both read as off; other text, "0" included, turns the lines on.
    const char* value = std::getenv("ZENTROVA_MARK_COMMITS");
    return value != nullptr && *value != '\0';
}

// The screen the running scene holds, once no transition runs or waits.
engine::Node* settledScreen() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director->getRunningScene();
    // A fade is itself the running scene while it lasts, and a scene still queued shows in
    // getNextScene(). Either way the screen in place is changing, so no touch should be aimed at
    // it.
    if (!running || director->getNextScene() || dynamic_cast<engine::TransitionFade*>(running)) {
        return nullptr;
    }
    // The screen is sought by type among the scene's direct children; a scene holding none of
    // these four gives null, and the run waits.
    for (engine::Node* child : running->getChildren()) {
        if (dynamic_cast<TitleScene*>(child) || dynamic_cast<SelectScene*>(child) ||
            dynamic_cast<GameScene*>(child) || dynamic_cast<EndingScene*>(child)) {
            return child;
        }
    }
    return nullptr;
}

// An item that a touch would activate: enabled, in an enabled visible menu.
const engine::MenuItem* activeItem(const engine::Node* menuNode, int itemTag) {
    // dynamic_cast of a null pointer gives null, so callers can pass the result of getChildByTag()
    // unchecked: an absent menu reads the same as a disabled one.
    const auto* menu = dynamic_cast<const engine::Menu*>(menuNode);
    if (!menu || !menu->isEnabled() || !menu->isVisible()) {
        return nullptr;
    }
    const auto* item = dynamic_cast<const engine::MenuItem*>(menu->getChildByTag(itemTag));
    return item && item->isEnabled() && item->isVisible() ? item : nullptr;
}

}  // namespace

AutoplayRun::AutoplayRun(StageRange range, autoplay::TouchHost& host)
    : m_range(range), m_host(host), m_stage(range.first), m_isMarkingCommits(isMarkingCommits()) {}

AutoplayRun::~AutoplayRun() = default;

std::string AutoplayRun::checkStore(StageRange range) {
    const int open = PrivateUserDefault::getUnlockedStage();
    // Only the first stage has to be open, because the later ones are entered from the previous
    // stage's result screen and not from stage select.
    if (range.first <= open) {
        return "";
    }
    return "stage " + std::to_string(range.first) + " is not open yet on this store (stages " +
           std::to_string(SelectScene::kFirstStage) + " to " + std::to_string(open) +
           " are); play from a lower stage";
}

void AutoplayRun::update(std::int64_t frame) {
    if (isFinished()) {
        return;
    }
    // A tap is a press on one frame and a lift on the next, as a finger gives.
    if (m_isFingerDown) {
        // The lift reuses the remembered point, since the node that was pressed may have moved or
        // gone by now. It takes up the whole frame, so the handlers next run when the tap is
        // complete.
        m_host.touchEnded(kTapFinger, m_tapWindowPoint);
        m_isFingerDown = false;
        return;
    }
    engine::Node* screen = settledScreen();
    const std::int64_t limit = m_state == State::Game ? kStageFrames : kMenuScreenFrames;
    // The limit is tested before the missing screen is let pass, so a transition that never ends
    // fails the run too. The message counts 60 frames to a second: 3600 frames read as 60 s, 72000
    // as 1200 s.
    if (frame - m_stateFrame > limit) {
        fail("nothing happened for " + std::to_string(limit / 60) + " s");
        return;
    }
    if (!screen) {
        return;
    }
    switch (m_state) {
        case State::Title:
            // The state moves on when the next screen has arrived, not when the button is pressed,
            // so a tap that had no effect is repeated on a later frame.
            if (dynamic_cast<SelectScene*>(screen)) {
                enterState(State::Select, frame);
            } else if (dynamic_cast<TitleScene*>(screen)) {
                updateTitle(*screen);
            }
            return;
        case State::Select:
            if (auto* game = dynamic_cast<GameScene*>(screen); game && game->getStageId() == m_stage) {
                enterState(State::Game, frame);
                // Handled on this same frame, so that m_gameEnterFrame is the first frame on which
                // the game screen was seen settled.
                updateGame(*screen, frame);
            } else if (dynamic_cast<SelectScene*>(screen)) {
                updateSelect(*screen);
            }
            return;
        case State::Game:
            // The player tells this stage's result screen from the previous one's. After the
            // next-stage button is tapped the old result screen can still be in place, but
            // m_player is null by then, so it is not taken for the new stage's result.
            if (dynamic_cast<EndingScene*>(screen) && m_player) {
                updateResult(*screen, frame);
            } else if (auto* game = dynamic_cast<GameScene*>(screen); game && game->getStageId() == m_stage) {
                updateGame(*screen, frame);
            }
            return;
        case State::Result:
            updateResult(*screen, frame);
            return;
        case State::Done:
        case State::Failed:
            return;
    }
}

// Restarts the watchdog's clock and forgets the overlay tap, so each game screen gets its own time
// limit and its own tap.
void AutoplayRun::enterState(State state, std::int64_t frame) {
    m_state = state;
    m_stateFrame = frame;
    m_hasTappedHere = false;
}

void AutoplayRun::updateTitle(engine::Node& screen) {
    // Until the start item can be pressed nothing happens here, and the next frame looks again.
    if (const engine::MenuItem* start =
            activeItem(screen.getChildByTag(TitleScene::kStartMenuTag), TitleScene::kStartItemTag)) {
        tap(*start);
    }
}

void AutoplayRun::updateSelect(engine::Node& screen) {
    engine::Node* strip = screen.getChildByTag(SelectScene::kStripTag);
    if (!strip) {
        fail("stage select has no stage buttons");
        return;
    }
    // While the strip slides, its position lies between two pages and its buttons move, so neither
    // the page nor a tap point could be relied on.
    if (strip->getNumberOfRunningActions() > 0) {
        return;
    }
    const float pageWidth = engine::Director::getInstance()->getWinSize().width;
    // The strip moves left by one window width per page: at x = -1440 in a window 720 wide, page 2
    // shows, counting from 0. Rounding absorbs small float errors that truncation would turn into
    // the page before.
    const int page = static_cast<int>(std::lround(-strip->getPositionX() / pageWidth));
    const int wanted = (m_stage - SelectScene::kFirstStage) / SelectScene::kStagesPerPage;
    if (page != wanted) {
        const bool isRight = page < wanted;
        const engine::MenuItem* arrow =
            isRight ? activeItem(screen.getChildByTag(SelectScene::kRightMenuTag), SelectScene::kRightItemTag)
                    : activeItem(screen.getChildByTag(SelectScene::kLeftMenuTag), SelectScene::kLeftItemTag);
        // An arrow that cannot be pressed yet is waited for, with the watchdog as the bound. One
        // tap turns towards the wanted page, and the page is worked out afresh after it.
        if (arrow) {
            tap(*arrow);
        }
        return;
    }
    // The remainder is taken first, then the division. If a page held 12 stages in 4 columns,
    // counted from 1, stage 18 would have offset 17: page 17 / 12 = 1, row 17 % 12 / 4 = 1.
    const int row =
        (m_stage - SelectScene::kFirstStage) % SelectScene::kStagesPerPage / SelectScene::kColumns;
    const engine::Node* rowMenu = strip->getChildByTag(SelectScene::rowMenuTag(wanted, row));
    const engine::MenuItem* button = activeItem(rowMenu, m_stage);
    // There is no waiting here, unlike for the arrows: on the right page with the strip at rest, a
    // button that is absent or disabled fails the run at once.
    if (!button) {
        fail("the button of stage " + std::to_string(m_stage) + " on stage select does not respond");
        return;
    }
    tap(*button);
}

void AutoplayRun::updateGame(engine::Node& screen, std::int64_t frame) {
    auto& game = static_cast<GameScene&>(screen);
    // No player yet means the first frame of this stage. The setup runs once, as the player stays
    // until the result is recorded or the run fails.
    if (!m_player) {
        m_gameEnterFrame = frame;
        const std::string path =
            engine::FileUtils::getInstance().fullPathForFilename(GameLayer::stageFileName(m_stage));
        autoplay::StagePlan plan = autoplay::planStage(path);
        if (!plan.error.empty()) {
            fail("stage " + std::to_string(m_stage) + " cannot be planned: " + plan.error);
            return;
        }
        // Added only once a plan exists, so that from here on m_outcomes.back() is the stage being
        // played. Moves, cleared and frames are filled in when the stage ends.
        m_outcomes.push_back(StageOutcome{m_stage, plan.optimalMoves, 0, false, 0});
        m_player = std::make_unique<autoplay::Autoplayer>(std::move(plan.drags), m_host);
        m_clearFrame = -1;
        m_isCommitMarked = false;
    }
    // Play starts with a tap on the help overlay; the autoplayer waits for it.
    if (!game.getIsGameStart() && !m_hasTappedHere && game.getChildByTag(GameScene::kTagHelpLayer)) {
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        tapAt(engine::Vec2{window.width / 2.0f, window.height / 2.0f});
        // Keeps the overlay from being tapped again while the game has not reported its start. The
        // player is not stepped on this frame, so the two do not touch at the same time.
        m_hasTappedHere = true;
        return;
    }
    m_player->update();
    markCommit(game, frame);
    if (m_player->getState() == autoplay::Autoplayer::State::Failed) {
        // These are copied before fail(), which drops the player; the message is likewise a
        // finished string by the time the player it quotes is destroyed.
        m_outcomes.back().moves = game.getScore();
        m_outcomes.back().frames = frame - m_gameEnterFrame;
        fail("stage " + std::to_string(m_stage) + ", " + m_player->getError());
    }
}

void AutoplayRun::markCommit(const GameScene& game, std::int64_t frame) {
    const GameLayer* board = game.getGameLayer();
    if (!m_isMarkingCommits || m_isCommitMarked || !board || !board->getIsCleared()) {
        return;
    }
    // The first frame on which the board is seen cleared starts the count; setup puts it back to
    // -1 for each stage.
    if (m_clearFrame < 0) {
        m_clearFrame = frame;
    }
    // Two frames early, so that the line comes before the saving frame whatever the rounding.
    if (frame - m_clearFrame >= kClearToEndFrames - 2) {
        std::fprintf(stderr, "zentrova: stage %d commits\n", m_stage);
        // Flushed so that a process timing itself by this line gets it before the coming frame
        // runs.
        std::fflush(stderr);
        m_isCommitMarked = true;
    }
}

void AutoplayRun::updateResult(engine::Node& screen, std::int64_t frame) {
    auto* result = dynamic_cast<EndingScene*>(&screen);
    // In the Result state any settled screen is passed in, so one of another type is waited out.
    if (!result) {
        return;
    }
    // Coming from Game, this is the first sight of the result screen: the outcome is recorded now
    // and the next-stage button is left for a later frame, in the Result state.
    if (m_state == State::Game) {
        StageOutcome& outcome = m_outcomes.back();
        outcome.moves = result->getScore();
        // Both sides must agree: the screen reports success and the autoplayer saw its own plan
        // through to a clear. The player has to be read before the reset below.
        outcome.cleared =
            result->getIsSuccess() && m_player->getState() == autoplay::Autoplayer::State::Cleared;
        outcome.frames = frame - m_gameEnterFrame;
        // Only worded into the line on stderr; unsaved progress does not fail the run here.
        const bool isSaved = !engine::KeyValueStore::getInstance().hasUnsavedChanges();
        std::fprintf(stderr, "zentrova: stage %d %s in %s (optimal %d), %lld frames%s\n", outcome.stage,
                     outcome.cleared ? "cleared" : "not cleared", stagekit::movesText(outcome.moves).c_str(),
                     outcome.optimal, static_cast<long long>(outcome.frames),
                     isSaved ? "" : "; progress not saved");
        m_player.reset();
        if (!outcome.cleared) {
            fail("stage " + std::to_string(m_stage) + " was not cleared");
        } else {
            enterState(m_stage >= m_range.last ? State::Done : State::Result, frame);
        }
        return;
    }
    // The result screen's menu holds the stage-select button and then the next-stage one.
    for (engine::Node* child : result->getChildren()) {
        auto* menu = dynamic_cast<engine::Menu*>(child);
        // The button is known by its position, so a change in the order or number of the menu's
        // items must be matched here.
        if (menu && menu->isEnabled() && menu->getChildren().size() == 2) {
            tap(*menu->getChildren()[1]);
            // Raised before Game is entered, because update() accepts only a game screen whose
            // stage id equals m_stage. The range cannot be overrun, since its last stage led to
            // Done instead of Result.
            ++m_stage;
            enterState(State::Game, frame);
            return;
        }
    }
    fail("the result screen of stage " + std::to_string(m_stage) + " has no next-stage button");
}

void AutoplayRun::stopEarly() {
    // A finished run keeps its state, so an earlier error is not overwritten.
    if (!isFinished()) {
        fail("the run ended before stage " + std::to_string(m_stage) + " was played to its result screen");
    }
}

// Failed is final: update() returns at once from then on. The player is destroyed here, so callers
// must take what they need from it first.
void AutoplayRun::fail(const std::string& reason) {
    m_state = State::Failed;
    m_error = reason;
    m_player.reset();
}

void AutoplayRun::tap(const engine::Node& node) {
    // The box is in the parent's coordinates, hence the parent does the conversion; a node without
    // a parent is taken to be in window points already.
    const engine::Rect box = node.getBoundingBox();
    const engine::Vec2 centre{box.getMidX(), box.getMidY()};
    tapAt(node.getParent() ? node.getParent()->convertToWorldSpace(centre) : centre);
}

// Only presses. The flag makes the next update() lift the finger at the same point, so one call is
// a whole tap spread over two frames.
void AutoplayRun::tapAt(engine::Vec2 windowPoint) {
    m_tapWindowPoint = windowPoint;
    m_isFingerDown = true;
    m_host.touchBegan(kTapFinger, windowPoint);
}

engine::Value AutoplayRun::stagesValue() const {
    engine::ValueVector stages;
    for (const StageOutcome& outcome : m_outcomes) {
        engine::ValueMap entry;
        entry["stage"] = engine::Value(outcome.stage);
        entry["optimal"] = engine::Value(outcome.optimal);
        entry["moves"] = engine::Value(outcome.moves);
        entry["cleared"] = engine::Value(outcome.cleared);
        entry["frames"] = engine::Value(static_cast<int>(outcome.frames));
        stages.emplace_back(std::move(entry));
    }
    return engine::Value(std::move(stages));
}

engine::Value AutoplayRun::totalsValue() const {
    int cleared = 0;
    int optimalMinusOne = 0;
    std::int64_t frames = 0;
    for (const StageOutcome& outcome : m_outcomes) {
        cleared += outcome.cleared ? 1 : 0;
        // Counts cleared stages that took one move fewer than the solver's number: with an optimum
        // of 12, a clear in 11 counts and one in 12 does not. Stages and frames are summed over
        // uncleared outcomes as well.
        optimalMinusOne += outcome.cleared && outcome.moves == outcome.optimal - 1 ? 1 : 0;
        frames += outcome.frames;
    }
    engine::ValueMap totals;
    totals["stages"] = engine::Value(static_cast<int>(m_outcomes.size()));
    totals["cleared"] = engine::Value(cleared);
    totals["optimal_minus_one"] = engine::Value(optimalMinusOne);
    totals["frames"] = engine::Value(static_cast<int>(frames));
    return engine::Value(std::move(totals));
}

}  // namespace desktop

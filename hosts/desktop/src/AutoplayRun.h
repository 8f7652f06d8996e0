#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "autoplay/Autoplayer.h"
#include "engine/base/Geometry.h"
#include "engine/base/Value.h"

namespace engine {
class Node;
}  // namespace engine

namespace desktop {

/// How one autoplayed stage went.
struct StageOutcome {
    int stage = 0;            ///< stage number
    int optimal = 0;          ///< the solver's optimal move count, the final slide included
    int moves = 0;            ///< the moves the game counted
    bool cleared = false;     ///< the stage cleared and its result screen came
    std::int64_t frames = 0;  ///< from entering its game screen to entering its result screen
};

/// Plays a range of stages from launch as a player would, only through touches on the screens' own
/// buttons: start on the title once it is enabled, the page arrows and the stage's button on stage select,
/// the help overlay, the stage itself with the board's autoplayer, and the result screen's next-stage
/// button. Call `update` once before every main-loop step. Touches go to the host in window points, as
/// the board's autoplayer gives them.
class AutoplayRun {
public:
    /// Plays `range`, touching through `host` (not owned; it must outlive the run).
    AutoplayRun(StageRange range, autoplay::TouchHost& host);
    ~AutoplayRun();
    AutoplayRun(const AutoplayRun&) = delete;
    AutoplayRun& operator=(const AutoplayRun&) = delete;

    /// Why `range` cannot be played on the store as it is (its first stage not open yet); empty when it
    /// can. Reads the store, never writes it.
    static std::string checkStore(StageRange range);

    /// Looks at the running screen and injects this frame's touches; `frame` is the number of the
    /// main-loop step about to run.
    void update(std::int64_t frame);

    /// True once the last stage's result screen has been reached, or the run has failed.
    bool isFinished() const { return m_state == State::Done || m_state == State::Failed; }
    bool hasFailed() const { return m_state == State::Failed; }
    /// Why the run failed; empty otherwise.
    const std::string& getError() const { return m_error; }
    /// Marks the run failed when the host stops it (a frame or time limit, a quit) before its last stage
    /// was played; nothing when it is finished.
    void stopEarly();
    /// One outcome per stage played so far, a failed stage included.
    const std::vector<StageOutcome>& getOutcomes() const { return m_outcomes; }

    /// The report's "stages": one {"stage", "optimal", "moves", "cleared", "frames"} per stage.
    engine::Value stagesValue() const;
    /// The report's "totals": {"stages", "cleared", "optimal_minus_one", "frames"}.
    engine::Value totalsValue() const;

private:
    enum class State { Title, Select, Game, Result, Done, Failed };

    void updateTitle(engine::Node& screen);
    void updateSelect(engine::Node& screen);
    void updateGame(engine::Node& screen, std::int64_t frame);
    void updateResult(engine::Node& screen, std::int64_t frame);
    void markCommit(const GameScene& game, std::int64_t frame);
    void enterState(State state, std::int64_t frame);
    void fail(const std::string& reason);
    void tap(const engine::Node& node);
    void tapAt(engine::Vec2 windowPoint);

    StageRange m_range;
    autoplay::TouchHost& m_host;
    std::unique_ptr<autoplay::Autoplayer> m_player;
    State m_state = State::Title;
    std::string m_error;
    std::vector<StageOutcome> m_outcomes;
    int m_stage = 0;                    // the stage being played or about to be
    std::int64_t m_stateFrame = 0;      // when the current state began, for the watchdog
    bool m_isMarkingCommits = false;    // ZENTROVA_MARK_COMMITS: a stderr line before each stage's save
    std::int64_t m_clearFrame = -1;     // when the board of the stage being played cleared
    bool m_isCommitMarked = false;      // that stage's line has been written
    std::int64_t m_gameEnterFrame = 0;  // when the current stage's game screen came in
    bool m_isFingerDown = false;        // a tap's finger is down, lifted on the next frame
    engine::Vec2 m_tapWindowPoint;      // where that finger is
    bool m_hasTappedHere = false;       // the help overlay of this game screen has been tapped
};

}  // namespace desktop

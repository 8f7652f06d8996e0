#pragma once

namespace engine {
class Menu;
}

/// How the pause layer talks back to the game screen. Implemented by `GameScene`; not owned.
class PauseDelegate {
public:
    /// The screen's button menu (not owned).
    virtual engine::Menu* getPauseMenu() = 0;
    /// The pause layer closes and play goes on; `isHint` when it was opened for a hint.
    virtual void restartTouched(bool /*isHint*/) {}
    /// The player leaves the game for stage select.
    virtual void titleTouched() {}
    /// The stage being played, 0 when unknown.
    virtual int getStage() { return 0; }

protected:
    ~PauseDelegate() = default;
};

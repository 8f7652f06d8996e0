#pragma once

/// How the help overlay talks back to the game screen. Implemented by `GameScene`; not owned.
class HelpDelegate {
public:
    /// The player dismissed the overlay: play starts.
    virtual void startGame() {}

protected:
    ~HelpDelegate() = default;
};

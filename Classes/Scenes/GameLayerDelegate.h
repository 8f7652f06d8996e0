#pragma once

/// How the board talks back to the game screen. Implemented by `GameScene`; the board holds a
/// non-owning pointer and never deletes through it.
class GameLayerDelegate {
public:
    /// The stage is over (the board calls it with true after the clear).
    virtual void endGame(bool success) = 0;
    /// Moves made so far.
    virtual int getScore() = 0;
    /// One more move.
    virtual void updateScore() = 0;
    /// Adds 2^b − 2^(b − a) to the score.
    virtual void addScore(int a, int b) = 0;
    /// Enables or disables the screen's buttons; the board is not affected.
    virtual void setTouchEnables(bool enabled) = 0;
    /// True once play has started (the help overlay dismissed): drags move cars from then on.
    virtual bool getIsGameStart() const = 0;

protected:
    ~GameLayerDelegate() = default;
};

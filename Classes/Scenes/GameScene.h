#pragma once

#include "Scenes/GameLayerDelegate.h"
#include "Scenes/GameMode.h"
#include "Scenes/HelpDelegate.h"
#include "Scenes/PauseDelegate.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

class GameLayer;

namespace engine {
class Label;
class Menu;
class Ref;
class Scene;
}  // namespace engine

/// The screen on which one stage is played: the board, the touch input layer that feeds it, and what
/// the board, the pause layer and the help overlay report back through their delegates.
///
/// Children (z-order = tag): board 1, input layer 2, HUD menu 4, stage label 5, move counter 6, help
/// overlay 7, pause layer 8.
class GameScene : public engine::Layer, public GameLayerDelegate, public PauseDelegate, public HelpDelegate {
public:
    /// Tags of the screen's children.
    static constexpr int kTagGameLayer = 1;
    static constexpr int kTagInputLayer = 2;
    static constexpr int kTagMenu = 4;
    static constexpr int kTagStageLabel = 5;
    static constexpr int kTagScoreLabel = 6;
    static constexpr int kTagHelpLayer = 7;
    static constexpr int kTagPauseLayer = 8;
    /// Tag of the game screen inside the scene that `createScene` makes.
    static constexpr int kTagInScene = 2;

    /// A new autoreleased scene whose only child is the game screen for `stage` (tag 2);
    /// null (with one log line) when the screen cannot be made.
    static engine::Scene* createScene(_GameMode mode, int stage, bool withSplashAd);
    /// A new autoreleased game screen, or null.
    static GameScene* create(_GameMode mode, int stage, bool withSplashAd);

    /// Builds the screen; false only when the layer cannot be made. A stage without a board still gives
    /// a screen: no board, an input layer that feeds nothing, and a message whose tap (or the pause
    /// menu's title button) leads back to stage select.
    bool init(_GameMode mode, int stage, bool withSplashAd);

    virtual _GameMode getGameMode() const { return m_gameMode; }
    virtual void setGameMode(_GameMode mode) { m_gameMode = mode; }
    virtual int getStageId() const { return m_stageId; }
    virtual void setStageId(int stageId) { m_stageId = stageId; }
    virtual bool getIsSuccess() const { return m_isSuccess; }
    virtual void setIsSuccess(bool isSuccess) { m_isSuccess = isSuccess; }
    bool getIsGameStart() const override { return m_isGameStart; }
    virtual void setIsGameStart(bool isGameStart) { m_isGameStart = isGameStart; }
    virtual bool getIsGameOver() const { return m_isGameOver; }
    virtual void setIsGameOver(bool isGameOver) { m_isGameOver = isGameOver; }

    /// Play starts: the board's update runs and the buttons work (HelpDelegate).
    void startGame() override;
    /// Ends the stage once; later calls do nothing (GameLayerDelegate).
    void endGame(bool success) override;
    /// Enables or disables the HUD menu, when there is one (GameLayerDelegate).
    void setTouchEnables(bool enabled) override;
    /// One more move: the counter and its label (GameLayerDelegate).
    void updateScore() override;
    /// Adds 2^b − 2^(b − a), truncated, to the counter (GameLayerDelegate).
    void addScore(int a, int b) override;
    /// Moves made on this stage (GameLayerDelegate).
    int getScore() override { return m_score; }
    /// The stage number (PauseDelegate).
    int getStage() override { return m_stageId; }
    /// The HUD menu (child tag 4), or null before the HUD is built (PauseDelegate).
    engine::Menu* getPauseMenu() override;

    /// The board (child tag 1), or null when the stage could not be built.
    GameLayer* getGameLayer() const;
    /// The move-counter label (child tag 6), or null.
    engine::Label* getScoreLabel() const;
    /// True when the game follows another game (next stage, reset) rather than stage select.
    bool getWithSplashAd() const { return m_withSplashAd; }
    /// True once the screen has asked to be replaced (reset, the way to stage select or to the result
    /// screen): it pauses no more, so the screen that replaces it comes in.
    bool isLeaving() const { return m_isLeaving; }

    // The HUD, the overlays and the way out.

    /// Tag of the message shown instead of the help overlay when the stage cannot be built.
    static constexpr int kTagBrokenStageMessage = 9;

    /// Opens the pause layer (at most one) and freezes the game: the board and the music always, the
    /// whole engine unless it is for a hint. A drag whose finger is still down ends first, as on its
    /// lift. Nothing once the screen is leaving. Called by the pause and hint buttons and the background
    /// handler.
    void pauseGame(bool isHint);
    /// Hands over to the result screen with the outcome and the move count, at once.
    void displayEndingScene();
    /// The pause layer closes: music, engine and board go on and the buttons work again; the enter sound
    /// unless it closes after a hint (PauseDelegate).
    void restartTouched(bool isHint) override;
    /// Leaves the game for stage select through a 0.3 s fade (PauseDelegate).
    void titleTouched() override;
    /// The stage and moves frames of the HUD: nothing.
    void noneTouched(engine::Ref* sender);
    /// The hint button: the hint offer, only when a video advertisement is available.
    void hintTouched(engine::Ref* sender);
    /// The reset button: the same stage afresh, behind its help overlay, through a 0.3 s fade.
    void resetTouched(engine::Ref* sender);
    /// The pause button: the pause menu.
    void pauseTouched(engine::Ref* sender);
    /// Stores `value` as best score 1 only when it is higher than the stored one.
    static void setBestScore(int value);

    /// Asks the host for the screen's icon advertisement.
    void onEnter() override;
    /// Asks the host for the splash advertisement after another game, or reports the stage start.
    void onEnterTransitionDidFinish() override;

protected:
    using engine::Layer::init;
    GameScene() = default;

    /// Adds the board and the input layer that feeds it.
    void setLayers();
    /// Shows `m_score` on the move counter, when there is one.
    void refreshScoreLabel();

    /// Builds the HUD, then the help overlay, or the way back when the stage has no board.
    void setSprites();
    /// Adds the HUD menu of five items and the stage and move labels.
    void setHud();
    /// Adds the help overlay that starts play when tapped.
    void setHelpLayer();
    /// Shows why the stage cannot be played and lets any tap lead back to stage select.
    void setBrokenStageExit();
    /// Saves the first clear, the open-stage count, the stage-select page and the best score as one
    /// commit, and reports the progress to the host.
    void recordProgress();

private:
    engine::Size m_winSize;
    engine::Vec2 m_center;
    int m_score = 0;
    bool m_withSplashAd = false;
    _GameMode m_gameMode = kGameModeNormal;
    int m_stageId = 0;
    bool m_isSuccess = false;
    bool m_isGameStart = false;
    bool m_isGameOver = false;
    bool m_isLeaving = false;
};

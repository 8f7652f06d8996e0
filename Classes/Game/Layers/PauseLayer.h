#pragma once

#include <functional>
#include <string>

#include "Game/Layers/ModalLayer.h"
#include "VideoAd/VideoAdDelegate.h"

class PauseDelegate;

/// The overlay the game screen puts over a paused game, in one of two modes fixed at creation: the pause
/// menu (back to the game, or to stage select) or the hint offer (a hint for a rewarded video). After a
/// fully watched video the hint offer shows the solved board, counts five seconds down once the
/// advertisement has closed, and closes itself. It talks back only through `PauseDelegate`, and to the
/// advertisement side through `VideoAdUtil` as its `VideoAdDelegate`.
class PauseLayer : public ModalLayer, public VideoAdDelegate {
public:
    /// A new autoreleased layer talking to `delegate` (not owned), the hint offer when `isHint`; null when
    /// its pictures cannot be made.
    static PauseLayer* createWithDelegate(PauseDelegate* delegate, bool isHint);
    /// Second construction phase: stores the arguments and builds the mode's children.
    bool initWithDelegate(PauseDelegate* delegate, bool isHint);

    /// The pause menu's panel.
    bool setBG();
    /// The pause menu's title and game buttons.
    bool setMenu();
    /// The hint offer's dimmer, dialog and yes/no buttons.
    bool setHint();

    /// Yes of the hint offer: leaves the game alone while the video plays and asks for the video. The
    /// engine runs again (a trip to the background may have paused it under the offer), or the video's
    /// reactions would never run.
    void yesTouched();
    /// No of the hint offer: resumes the game and closes the layer.
    void noTouched();
    /// Stops the effects, resumes the game (`isHint`: without the enter sound) and closes the layer.
    void restartTouched(bool isHint);
    /// Starts the title music, leaves the game for stage select and closes the layer.
    void titleTouched();
    /// The stage number, asked of the delegate (0 without one).
    int getStage();

    /// Deferred reaction to the end of the video: music back, and the hint map when it was watched.
    void onMovieDone(bool succeeded);
    /// Deferred reaction to the advertisement's closing: the countdown, if the hint map is showing.
    void onMovieClosed();

    /// Replaces the dialog with the solved position of the stage and the count frame reading "5".
    void showHintMap();
    /// Starts the five-second countdown; nothing when the hint map is not showing.
    void startHintCountDown();
    /// One second of the countdown; at zero the time-up banner and, 1.15 s later, the layer's closing.
    void countDown();

    /// Logs the touch and claims it, like every modal layer.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    /// Enters the screen; the pause menu asks the host for its icon advertisement.
    void onEnter() override;
    /// Tells the host the layer is gone and, for the hint offer, stops listening to video reports.
    void onExit() override;

    void onReportVideoAdAvailable() override;
    void showVideoAdCallbackDidFinishVideoSucceeded() override;
    void showVideoAdCallbackDidFinishVideoFailed() override;
    void onReportVideoAdClosed() override;

    /// The hint file of `stage`, its number written with at least three digits.
    static std::string hintFileName(int stage);

private:
    PauseLayer() = default;
    ~PauseLayer() override = default;

    /// Runs `reaction` one frame later on this layer, so it never happens inside a report.
    void defer(std::function<void()> reaction);
    /// Clears the video side's stored delegate, so that no later report reaches this layer.
    void stopListeningToVideoAds();
    /// Adds the background pieces and returns the board offset in points.
    float addHintBackground();
    /// Adds the solved pieces of the stage's hint file, shifted up by `boardOffsetY`.
    void addHintPieces(float boardOffsetY);

    /// The game screen; not owned.
    PauseDelegate* m_delegate = nullptr;
    /// True for the hint offer, false for the pause menu.
    bool m_isHint = false;
    /// Seconds left on the hint countdown.
    int m_count = 0;
    /// A video has been watched to its end: the hint is earned, and later end reports change nothing.
    bool m_isVideoWatched = false;
};

#pragma once

#include <cstdint>
#include <vector>

#include "InputScript.h"
#include "engine/base/Geometry.h"

namespace desktop {

/// What the window and headless runs drive: the game's frame step, the script's due events, the drawing
/// and the end of the run. The host implements it; the runs own only their timing and, for a window, its
/// events.
class RunLoop {
public:
    /// Frame count at which the run stops; -1 for none.
    virtual std::int64_t frameLimit() const = 0;
    /// Length of one frame, in seconds.
    virtual double frameSeconds() const = 0;
    /// Frames run so far.
    virtual std::int64_t frames() const = 0;
    /// The run's time so far (whole frames), in seconds.
    virtual double currentTime() const = 0;
    /// True once a quit was asked for.
    virtual bool isQuitting() const = 0;
    /// True when the run steps in whole frames whatever the clock says (recorded or autoplayed), so that
    /// a replay meets the same states.
    virtual bool stepsWholeFrames() const = 0;
    /// True while the game is in the background.
    virtual bool isInBackground() const = 0;

    /// Dispatches the script's events due by now; false when one failed (a shot).
    virtual bool dispatchDueEvents() = 0;
    /// Dispatches one event as if the script had it now; false when it failed (a shot).
    virtual bool dispatch(const ScriptEvent& event) = 0;
    /// Records and delivers the touches of one event, in the art frame's pixels.
    virtual void injectTouch(ScriptEventType type, const std::vector<int>& ids,
                             const std::vector<engine::Vec2>& framePixels) = 0;
    /// Writes `event` to the record file, when there is one.
    virtual void recordEvent(ScriptEvent event) = 0;
    /// One frame of `dt` seconds; false when the run is over.
    virtual bool stepFrame(float dt) = 0;
    /// Draws and shows the frame (unless unchanged); false when the renderer failed.
    virtual bool drawFrame() = 0;
    /// Forgets the picture shown, so that the next frame is drawn and shown again.
    virtual void showFrameAgain() = 0;
    /// Notes a new screen (report, screenshot); false when a screenshot failed.
    virtual bool noticeSceneChange() = 0;
    /// Switches the physics debug outlines on or off.
    virtual void toggleDebugDrawing() = 0;
    /// Saves a numbered screenshot of the window (the S key).
    virtual void saveScreenshot() = 0;
    /// Ends the run: last shot, record file, report, tree; returns the process exit code.
    virtual int finishRun() = 0;

protected:
    ~RunLoop() = default;
};

}  // namespace desktop

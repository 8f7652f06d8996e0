#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AutoplayRun.h"
#include "CommandLine.h"
#include "InputScript.h"
#include "PhysicsDebugDrawing.h"
#include "RunLoop.h"
#include "RunOutputs.h"
#include "RunReport.h"
#include "RunScript.h"
#include "TouchRouter.h"
#include "engine/base/Geometry.h"
#include "engine/render/FrameGate.h"

namespace engine {
class Application;
class AudioEngine;
class RecordingAudioEngine;
}  // namespace engine

namespace desktop {

class FrameRenderer;
class SceneShots;
class StageFilePlay;
class VideoAdScreen;

/// One run of the `zentrova` program: sets up the asset folder, the settings store, audio and a renderer,
/// launches the application and drives the main loop, in a window (real time, mouse as touches) or
/// headless (fixed 1/60 s frames, input from a script, deterministic). Writes screenshots, the recorded
/// input and the run report on the way. With `--autoplay` it plays a range of stages on its own, through
/// the same touch path. The window run, the headless run, the shots, the other outputs and the store's
/// opening are parts of their own; the host owns them and the game's frame step.
class DesktopHost : private autoplay::TouchHost, private RunLoop {
public:
    /// A host for `options`; nothing happens before `run`.
    explicit DesktopHost(HostOptions options);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    /// Runs to the end and returns the process exit code (see ExitCode.h); problems are written to stderr
    /// as one line each.
    int run();

    /// Frames run so far.
    std::int64_t getFrames() const { return m_frame; }
    /// The report as it stands.
    const RunReport& getReport() const { return m_outputs.getReport(); }
    /// Number of frames drawn and shown in the window (a still picture is shown once).
    std::int64_t getPresentedFrames() const { return m_presentedFrames; }
    /// The frame count when a frame was last drawn and shown; -1 before any.
    std::int64_t getLastPresentedFrame() const { return m_lastPresentedFrame; }

private:
    /// Runs the steps below in order; the first that fails gives the exit code.
    int setUp();
    int applyOptions();
    int readEvents();
    int refuseOutputsOntoStore();
    int openOutputs();
    int openStore();
    int setUpPlatform();
    int openRenderer();
    int openAudio();
    int launch();
    int finish(int exitCode);

    bool writeShot(const std::string& file);

    // The loop the window and headless runs drive.
    std::int64_t frameLimit() const override;
    double frameSeconds() const override { return m_frameSeconds; }
    std::int64_t frames() const override { return m_frame; }
    double currentTime() const override;
    bool isQuitting() const override { return m_isQuitting; }
    bool stepsWholeFrames() const override;
    bool isInBackground() const override { return m_isInBackground; }
    bool dispatchDueEvents() override;
    bool dispatch(const ScriptEvent& event) override;
    void injectTouch(ScriptEventType type, const std::vector<int>& ids,
                     const std::vector<engine::Vec2>& framePixels) override;
    void recordEvent(ScriptEvent event) override;
    bool stepFrame(float dt) override;
    bool drawFrame() override;
    void showFrameAgain() override;
    bool noticeSceneChange() override;
    void toggleDebugDrawing() override;
    void saveScreenshot() override;
    int finishRun() override;

    // The autoplayer's touches, in window points, through the same path as a device's.
    void touchBegan(int id, engine::Vec2 point) override;
    void touchMoved(int id, engine::Vec2 point) override;
    void touchEnded(int id, engine::Vec2 point) override;
    engine::Vec2 windowPointToFramePixels(engine::Vec2 point) const;

    HostOptions m_options;
    std::string m_assetDir;  // the asset folder the run reads
    std::unique_ptr<FrameRenderer> m_renderer;
    engine::FrameGate m_frameGate;  // a still picture is not drawn or shown again
    std::unique_ptr<engine::AudioEngine> m_audioBackend;
    std::unique_ptr<engine::RecordingAudioEngine> m_audio;
    std::unique_ptr<engine::Application> m_application;
    std::unique_ptr<AutoplayRun> m_autoplay;
    std::unique_ptr<VideoAdScreen> m_adScreen;
    std::unique_ptr<StageFilePlay> m_stagePlay;  // `--stage`; goes after the store it made is closed
    TouchRouter m_touches;
    RunScript m_script;                   // the script and the timed shots
    RunOutputs m_outputs;                 // record file, report, tree
    std::unique_ptr<SceneShots> m_shots;  // made with the renderer; holds the last screen
    double m_frameSeconds = 1.0 / 60.0;
    std::int64_t m_frame = 0;
    std::int64_t m_presentedFrames = 0;
    std::int64_t m_lastPresentedFrame = -1;
    bool m_isQuitting = false;
    bool m_hasShotFailed = false;
    bool m_isVideoStarted = false;
    PhysicsDebugDrawing m_debugDrawing;
    bool m_isInBackground = false;
};

}  // namespace desktop

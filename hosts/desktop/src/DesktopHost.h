#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AutoplayRun.h"
#include "CommandLine.h"
#include "InputScript.h"
#include "RunReport.h"
#include "WindowInput.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/FrameGate.h"

struct SDL_Window;
union SDL_Event;

namespace engine {
class Application;
class AudioEngine;
class RecordingAudioEngine;
class Scene;
class SdlRenderer;
}  // namespace engine

namespace desktop {

class FrameRenderer;
class StageFilePlay;
class VideoAdScreen;

/// One run of the `zentrova` program: sets up the asset folder, the settings store, audio and a renderer,
/// launches the application and drives the main loop, in a window (real time, mouse as touches) or
/// headless (fixed 1/60 s frames, input from a script, deterministic). Writes screenshots, the recorded
/// input and the run report on the way. With `--autoplay` it plays a range of stages on its own, through
/// the same touch path.
class DesktopHost : private autoplay::TouchHost {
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
    const RunReport& getReport() const { return m_report; }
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
    int runHeadless();
    int runWindow();
    int finish(int exitCode);

    std::int64_t frameLimit() const;
    int checkAutoplayStore();
    bool stepFrame(float dt);
    void syncPhysicsDebugLayer();
    bool dispatchDueEvents();
    bool dispatch(const ScriptEvent& event);
    void injectTouch(ScriptEventType type, const std::vector<int>& ids,
                     const std::vector<engine::Vec2>& framePixels);
    bool drawFrame();
    /// Sleeps until `deadline` (performance counter ticks) or until quitting, handling the window's
    /// events as they come.
    void waitUntil(std::uint64_t deadline);
    bool writeShot(const std::string& file);
    std::string shotPath(const std::string& file) const;
    bool noticeSceneChange();
    bool shootSceneWhenReady(bool isEnding);
    void saveScreenshot();
    void handleWindowEvent(const SDL_Event& event);
    /// Injects the mouse's fingers of one event (nothing without any).
    void injectTouches(const std::optional<WindowTouches>& touches);
    engine::Vec2 windowToFramePixels(int x, int y) const;
    void deliverTouch(ScriptEventType type, const std::vector<int>& ids,
                      const std::vector<engine::Vec2>& framePixels);
    void skipAdWithKey();
    void setBackground(bool isBackground);
    void recordEvent(ScriptEvent event);
    double currentTime() const;

    // The autoplayer's touches, in window points, through the same path as a device's.
    void touchBegan(int id, engine::Vec2 point) override;
    void touchMoved(int id, engine::Vec2 point) override;
    void touchEnded(int id, engine::Vec2 point) override;
    engine::Vec2 windowPointToFramePixels(engine::Vec2 point) const;

    HostOptions m_options;
    std::string m_assetDir;     // the asset folder the run reads
    WindowInput m_windowInput;  // the mouse as fingers
    std::unique_ptr<FrameRenderer> m_renderer;
    engine::FrameGate m_frameGate;  // a still picture is not drawn or shown again
    std::unique_ptr<engine::AudioEngine> m_audioBackend;
    std::unique_ptr<engine::RecordingAudioEngine> m_audio;
    std::unique_ptr<engine::Application> m_application;
    std::unique_ptr<AutoplayRun> m_autoplay;
    std::unique_ptr<VideoAdScreen> m_adScreen;
    std::unique_ptr<StageFilePlay> m_stagePlay;  // `--stage`; goes after the store it made is closed
    std::set<int> m_adFingers;          // fingers that went down on the stand-in video, kept from the game
    std::vector<ScriptEvent> m_events;  // script and timed shots, in time order
    std::size_t m_nextEvent = 0;
    ScriptRecorder m_recorder;
    RunReport m_report;
    engine::RefPtr<engine::Scene> m_lastScene;
    double m_frameSeconds = 1.0 / 60.0;
    std::int64_t m_frame = 0;
    std::int64_t m_presentedFrames = 0;
    std::int64_t m_lastPresentedFrame = -1;
    int m_sceneShots = 0;
    std::string m_sceneShotFile;        // the running screen's shot, waiting for the screen to be ready
    std::int64_t m_sceneShotFrame = 0;  // frame at which that screen came in
    bool m_isQuitting = false;
    bool m_hasShotFailed = false;
    bool m_isVideoStarted = false;
    bool m_isDebugDrawing = false;
    bool m_isInBackground = false;
};

}  // namespace desktop

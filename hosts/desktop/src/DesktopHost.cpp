/*
 * Drives one run of the game from set-up to exit code. `run` first goes through a fixed list of
 * set-up steps, then hands the host to the headless or the window loop, which calls back through
 * the `RunLoop` methods. Touches from the script and the autoplayer meet in `injectTouch`, which
 * records them before delivering them. `m_frame` is the shared clock: event times, the frame limit
 * and the autoplayer all count by it. A failed shot sets `m_hasShotFailed`, which `finishRun`
 * turns into the exit code.
 */
#include "DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "Common/GameApplication.h"
#include "ExitCode.h"
#include "FrameCheck.h"
#include "FrameRenderer.h"
#include "HeadlessRun.h"
#include "HostApplication.h"
#include "HostMessages.h"
#include "HostPaths.h"
#include "Native/NativeInterface_Desktop.h"
#include "SceneShots.h"
#include "SoundDevice.h"
#include "StageFilePlay.h"
#include "StoreOpening.h"
#include "VideoAd/VideoAdUtil_Desktop.h"
#include "VideoAdScreen.h"
#include "WindowRun.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/DecodeAhead.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/Device.h"
#include "engine/render/ArtFrame.h"
#include "engine/scene/Scene.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// A headless run without any bound stops after this much virtual time.
constexpr double kDefaultHeadlessSeconds = 5.0;
// The stages `--demo` plays.
constexpr StageRange kDemoStages{1, 3};

// A display, or a video driver asked for by name (SDL_VIDEODRIVER=dummy runs the window code unseen).
bool hasDisplay() {
    // A variable that is set but empty counts as missing, so `DISPLAY=` alone does not make a
    // display.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

}  // namespace

// `m_outputs` is built from the `m_options` member, not from the moved-from parameter. That relies
// on `m_options` being declared before `m_outputs` in the class, since members are initialised in
// declaration order.
DesktopHost::DesktopHost(HostOptions options) : m_options(std::move(options)), m_outputs(m_options) {}

// Tears down by hand because the order matters: users go before what they use, and the globals are
// cleared while their objects still exist. It also runs after a set-up that stopped half way, so
// members may still be null and the store may not exist.
DesktopHost::~DesktopHost() {
    // A video still running ends unseen by anyone: its listener goes with the game.
    desktopVideoAds().destroyDelegate();
    desktopVideoAds().skipAd();
    m_adScreen.reset();
    m_autoplay.reset();
    m_application.reset();
    engine::Director::destroyInstance();
    // The global pointer is cleared first, so that it never points at a destroyed engine.
    engine::AudioEngine::setInstance(nullptr);
    // The recording engine was built on a reference to the backend, so it goes before the backend.
    m_audio.reset();
    m_audioBackend.reset();
    // A window renderer destroys its SDL window, which has to happen before `SDL_Quit` below.
    m_renderer.reset();
    if (engine::KeyValueStore::hasInstance()) {
        engine::KeyValueStore::closeInstance();
    }
    if (m_isVideoStarted) {
        SDL_Quit();
    }
}

int DesktopHost::run() {
    const int setUpResult = setUp();
    if (setUpResult != ExitOk) {
        return setUpResult;
    }
    // Read only after `setUp`, because `openRenderer` switches this flag on when there is no
    // display or no window opens.
    if (m_options.isHeadless) {
        return runHeadless(*this);
    }
    const engine::Size framePixels(static_cast<float>(m_options.frameWidth),
                                   static_cast<float>(m_options.frameHeight));
    return WindowRun(*this, *m_renderer, framePixels).run();
}

int DesktopHost::setUp() {
    using Step = int (DesktopHost::*)();
    // The order carries dependencies. The events are read before the outputs are checked against
    // the store, as the check takes them too, and that check precedes opening any output. The
    // renderer comes before audio, because it settles whether the run is headless, and `launch`
    // needs both the outputs and the renderer.
    for (const Step step :
         {&DesktopHost::applyOptions, &DesktopHost::readEvents, &DesktopHost::refuseOutputsOntoStore,
          &DesktopHost::openOutputs, &DesktopHost::openStore, &DesktopHost::setUpPlatform,
          &DesktopHost::openRenderer, &DesktopHost::openAudio, &DesktopHost::launch}) {
        if (const int result = (this->*step)(); result != ExitOk) {
            return result;
        }
    }
    return ExitOk;
}

// The stand-in videos, the demo's stages, the debug drawing; the frame's warning; the asset folder.
int DesktopHost::applyOptions() {
    NativeExt::clearDesktopHostRequests();
    VideoAdUtil_Desktop& videoAds = desktopVideoAds();
    if (!videoAds.setModeByName(m_options.videoAds.c_str())) {
        printProblem("video ads '" + m_options.videoAds + "' is not available, none or fail");
        return ExitUsage;
    }
    videoAds.share();
    // An explicit autoplay range wins over the demo's; `--demo` alone plays stages 1 to 3.
    if (m_options.isDemo && !m_options.autoplay) {
        m_options.autoplay = kDemoStages;
    }
    m_debugDrawing.setOn(m_options.isDebugPhysics);
    // An unsuitable frame size is only reported; the run continues with it.
    if (const std::string warning = frameWarning(m_options.frameWidth, m_options.frameHeight);
        !warning.empty()) {
        printProblem(warning);
    }
    m_assetDir = m_options.assetDir.empty() ? defaultAssetDir() : m_options.assetDir;
    std::error_code error;
    // The overload with an error code does not throw, so a path that cannot be examined is
    // reported like a missing folder.
    if (!fs::is_directory(m_assetDir, error)) {
        printProblem("asset folder '" + m_assetDir + "' does not exist (give one with --assets DIR)");
        return ExitMissingAssets;
    }
    return ExitOk;
}

// The input script and the timed shots, in time order.
int DesktopHost::readEvents() {
    return m_script.read(m_options);
}

int DesktopHost::refuseOutputsOntoStore() {
    // The `desktop::` qualifier is needed: inside the class the bare name finds this member, which
    // takes no arguments.
    return desktop::refuseOutputsOntoStore(m_options, m_script.getEvents());
}

int DesktopHost::openOutputs() {
    return m_outputs.open();
}

int DesktopHost::openStore() {
    // `m_stagePlay` is handed over here, still null; `launch` and `stepFrame` later test it to see
    // whether a single stage is being played.
    return desktop::openStore(m_options, m_stagePlay);
}

// Where the engine reads from, its language and its platform.
int DesktopHost::setUpPlatform() {
    engine::FileUtils::getInstance().setAssetRoot(m_assetDir);
    const char* lang = std::getenv("LANG");
    // A language given in the options wins; LANG is only consulted when there is none.
    engine::setCurrentLanguageCode(m_options.language.empty() ? engine::desktopLanguageCode({}, lang)
                                                              : m_options.language);
    engine::setTargetPlatform(engine::TargetPlatform::Desktop);
    return ExitOk;
}

// A window where there is a display and it opens, else the offscreen renderer.
int DesktopHost::openRenderer() {
    // Changing the option itself, rather than a local copy, lets the audio step, the frame limit
    // and `run` all see the fallback.
    if (!m_options.isHeadless && !hasDisplay()) {
        engine::logPrint(engine::LogPriority::Info, "host", "no display: running headless");
        m_options.isHeadless = true;
    }
    std::string rendererError;
    if (!m_options.isHeadless) {
        // Set before the window is tried, so that the destructor calls `SDL_Quit` even if opening
        // it fails part of the way.
        m_isVideoStarted = true;
        m_renderer = openWindowRenderer(m_options, rendererError);
        if (!m_renderer) {
            engine::logPrint(engine::LogPriority::Warn, "host", "no window (%s): running headless",
                             rendererError.c_str());
            m_options.isHeadless = true;
        }
    }
    // A headless run draws only its screenshots: pictures decoded ahead would mostly wait unused.
    engine::Director::getInstance()->getDecodeAhead().setEnabled(!m_options.isHeadless);
    // Tested again rather than as an `else`, since a failed window has just turned the run
    // headless. There is no further fallback after the offscreen renderer.
    if (m_options.isHeadless) {
        m_renderer = createOffscreenRenderer(rendererKindNamed(m_options.renderer), rendererError);
        if (!m_renderer) {
            printProblem("renderer: " + rendererError);
            return ExitRendererFailed;
        }
    }
    return ExitOk;
}

int DesktopHost::openAudio() {
    // Headless runs make no sound: the recording engine stands in for the device.
    if (!m_options.isHeadless) {
        m_audioBackend = openSoundDevice();
    }
    // Reached with no backend both in a headless run and when the sound device did not open; the
    // latter costs the run its sound, not its success.
    if (!m_audioBackend) {
        m_audioBackend = std::make_unique<engine::NullAudioEngine>();
    }
    // The wrapper sits in front of whichever backend was chosen, so windowed and headless runs are
    // both recorded, and `finish` passes it on to the outputs.
    m_audio = std::make_unique<engine::RecordingAudioEngine>(*m_audioBackend);
    engine::AudioEngine::setInstance(m_audio.get());
    return ExitOk;
}

// The application, the screenshots, the stand-in video's screen, the autoplayer, and the first screen.
int DesktopHost::launch() {
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(nullptr);  // the host draws, at the art's resolution
    m_application = createHostApplication(m_options);
    if (!m_application->launch(
            engine::Size(static_cast<float>(m_options.frameWidth), static_cast<float>(m_options.frameHeight)),
            GameApplication::kViewName)) {
        printProblem("the application did not launch");
        return ExitRendererFailed;
    }
    // A zero or negative interval falls back to 1/60 s. Other methods compute the frame rate as
    // `1.0 / m_frameSeconds`, so the value must stay above zero.
    m_frameSeconds = director->getAnimationInterval() > 0.0 ? director->getAnimationInterval() : 1.0 / 60.0;
    // `RunLoop` is a private base, so the conversion has to be made here, inside a member;
    // `make_unique` could not make it itself. The same goes for `TouchHost` below.
    m_shots = std::make_unique<SceneShots>(m_options.shotsDir, m_outputs.getReport(),
                                           static_cast<RunLoop&>(*this), *m_renderer);
    m_adScreen = std::make_unique<VideoAdScreen>();
    if (m_options.autoplay) {
        m_autoplay =
            std::make_unique<AutoplayRun>(*m_options.autoplay, static_cast<autoplay::TouchHost&>(*this));
    }
    m_debugDrawing.sync();
    if (m_stagePlay) {
        // The title never shows: the stage's screen replaces it before the first frame.
        m_stagePlay->start();
    } else {
        // The result can be dropped, because a failed shot has already been noted in
        // `m_hasShotFailed`.
        noticeSceneChange();
    }
    return ExitOk;
}

// Gives the number of frames after which the run stops, or -1 for no limit. With both bounds set
// the smaller wins: 100 frames and a time that comes to 60 frames give 60.
std::int64_t DesktopHost::frameLimit() const {
    const double fps = 1.0 / m_frameSeconds;
    std::int64_t limit = -1;
    if (m_options.frames) {
        limit = *m_options.frames;
    }
    if (m_options.seconds) {
        const std::int64_t bySeconds = frameForTime(*m_options.seconds, fps);
        limit = limit < 0 ? bySeconds : std::min(limit, bySeconds);
    }
    // The defaults below are only for a headless run with nothing else to end it; a window, the
    // autoplayer or a watch run stays unbounded.
    if (limit >= 0 || !m_options.isHeadless || m_autoplay || m_options.isWatch) {
        return limit;
    }
    // The events are in time order, so the last one ends the script. One is added so that an event
    // due at frame 120 gives a limit of 121 and that frame still runs.
    if (const std::vector<ScriptEvent>& events = m_script.getEvents(); !events.empty()) {
        return frameForTime(events.back().timeSeconds, fps) + 1;
    }
    return frameForTime(kDefaultHeadlessSeconds, fps);
}

double DesktopHost::currentTime() const {
    // Virtual time, derived from the frame count and not from a clock: frame 90 at 1/60 s is 1.5
    // s.
    return static_cast<double>(m_frame) * m_frameSeconds;
}

// A recorded or autoplayed session steps in whole frames so that a replay meets the same states.
bool DesktopHost::stepsWholeFrames() const {
    return m_outputs.isRecording() || m_autoplay;
}

// One frame: the autoplayer's touches, the stand-in video's clock, the engine's step. False when the
// run is over (the autoplayer is done or stuck).
bool DesktopHost::stepFrame(float dt) {
    if (m_autoplay) {
        // Touches go in before the engine's step, so that the step of the same frame can react to
        // them.
        m_autoplay->update(m_frame);
        if (m_autoplay->isFinished()) {
            // The recorded session ends here too, so that its replay stops on the same frame.
            ScriptEvent quit;
            quit.type = ScriptEventType::Quit;
            quit.timeSeconds = currentTime();
            recordEvent(quit);
            return false;
        }
    }
    if (m_stagePlay && !m_stagePlay->onFrame(m_options.isHeadless)) {
        return false;
    }
    desktopVideoAds().onFrame();
    engine::Director::getInstance()->mainLoop(dt);
    // Counted only after the step, so whatever is recorded during it carries the number of frames
    // completed before it.
    ++m_frame;
    m_debugDrawing.sync();
    return true;
}

void DesktopHost::toggleDebugDrawing() {
    m_debugDrawing.toggle();
}

bool DesktopHost::dispatchDueEvents() {
    const double fps = 1.0 / m_frameSeconds;
    // Several events may be due on one frame. A shot that fails is the only thing that makes
    // `dispatch` return false, and it leaves the remaining due events for a later call.
    while (const ScriptEvent* event = m_script.takeDue(m_frame, fps)) {
        if (!dispatch(*event)) {
            return false;
        }
    }
    return true;
}

bool DesktopHost::dispatch(const ScriptEvent& event) {
    ScriptEvent recorded = event;
    // Recorded with the time of the frame it acts on, not the script's: an event dispatched at
    // frame 61 is stored as 61/60 s.
    recorded.timeSeconds = currentTime();
    switch (event.type) {
        case ScriptEventType::Down:
        case ScriptEventType::Move:
        case ScriptEventType::Up:
        case ScriptEventType::Cancel:
            // Not recorded here, because `injectTouch` does so; a second call would store the
            // touch twice.
            injectTouch(event.type, {event.touchId}, {engine::Vec2(event.x, event.y)});
            break;
        case ScriptEventType::Background:
            recordEvent(recorded);
            m_isInBackground = true;
            m_application->enterBackground();
            break;
        case ScriptEventType::Foreground:
            recordEvent(recorded);
            m_isInBackground = false;
            m_application->enterForeground();
            break;
        case ScriptEventType::Shot:
            recordEvent(recorded);
            return writeShot(event.file);
        case ScriptEventType::Quit:
            recordEvent(recorded);
            // Quitting only raises a flag and still returns true; the loop learns of it through
            // `isQuitting`.
            m_isQuitting = true;
            break;
    }
    return true;
}

// `ids` and `framePixels` run in parallel, so there must be at least one point for each id. Each
// touch is recorded as an event of its own, while the whole group is delivered in a single call.
void DesktopHost::injectTouch(ScriptEventType type, const std::vector<int>& ids,
                              const std::vector<engine::Vec2>& framePixels) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ScriptEvent event;
        event.type = type;
        event.timeSeconds = currentTime();
        event.touchId = ids[i];
        event.x = framePixels[i].x;
        event.y = framePixels[i].y;
        recordEvent(event);
    }
    m_touches.deliver(type, ids, framePixels);
}

void DesktopHost::recordEvent(ScriptEvent event) {
    m_outputs.record(event);
}

// Draws and shows the frame, unless it would look exactly like the one the window shows already.
bool DesktopHost::drawFrame() {
    engine::Director* director = engine::Director::getInstance();
    // The scene draws into the gate's recording, not onto the renderer; `present` below decides
    // whether the recording reaches the screen.
    engine::Renderer& frame =
        m_frameGate.record(makeArtFrameSetup(director->getWinSize(), director->getContentScaleFactor()));
    if (engine::Scene* scene = director->getRunningScene()) {
        scene->visit(frame, engine::AffineTransform::identity());
    }
    const VideoAdUtil_Desktop& videoAds = desktopVideoAds();
    // Drawn after the scene, so that the video covers it.
    if (videoAds.isShowingAd() && m_adScreen) {
        m_adScreen->update(videoAds.getFramesLeft(), VideoAdUtil_Desktop::kVideoFrames, 1.0 / m_frameSeconds);
        m_adScreen->draw(frame);
    }
    // Nothing new was shown, which counts as success; the two presentation counters stay as they
    // were.
    if (!m_frameGate.present(*m_renderer)) {
        return true;
    }
    ++m_presentedFrames;
    m_lastPresentedFrame = m_frame;
    if (m_renderer->hasFailed()) {
        printProblem("renderer: the frame could not be drawn");
        m_hasShotFailed = true;
        return false;
    }
    return true;
}

void DesktopHost::showFrameAgain() {
    // Makes the next frame be shown even if its content has not changed.
    m_frameGate.invalidate();
}

// Every shot that cannot be taken fails the run, which goes on.
bool DesktopHost::writeShot(const std::string& file) {
    if (!m_shots->writeShot(file)) {
        m_hasShotFailed = true;
        return false;
    }
    return true;
}

bool DesktopHost::noticeSceneChange() {
    if (!m_shots->noticeSceneChange()) {
        m_hasShotFailed = true;
        return false;
    }
    return true;
}

void DesktopHost::saveScreenshot() {
    if (!m_shots->saveNumbered()) {
        m_hasShotFailed = true;
    }
}

engine::Vec2 DesktopHost::windowPointToFramePixels(engine::Vec2 point) const {
    // Autoplayer touches arrive in window points, while recorded and scripted touches use frame
    // pixels; converting first gives all of them the same form.
    return engine::Director::getInstance()->getOpenGLView()->getPointsToFramePixelsTransform().apply(point);
}

void DesktopHost::touchBegan(int id, engine::Vec2 point) {
    injectTouch(ScriptEventType::Down, {id}, {windowPointToFramePixels(point)});
}

void DesktopHost::touchMoved(int id, engine::Vec2 point) {
    injectTouch(ScriptEventType::Move, {id}, {windowPointToFramePixels(point)});
}

void DesktopHost::touchEnded(int id, engine::Vec2 point) {
    injectTouch(ScriptEventType::Up, {id}, {windowPointToFramePixels(point)});
}

int DesktopHost::finishRun() {
    return finish(m_hasShotFailed ? ExitRendererFailed : ExitOk);
}

int DesktopHost::finish(int exitCode) {
    // Takes a shot still pending before the outputs are finished. If it fails, an earlier failure
    // code is kept and only `ExitOk` is replaced.
    if (!m_shots->shootSceneWhenReady(true)) {
        m_hasShotFailed = true;
        exitCode = exitCode == ExitOk ? ExitRendererFailed : exitCode;
    }
    return m_outputs.finish(exitCode, m_frame, m_autoplay.get(), *m_audio);
}

}  // namespace desktop

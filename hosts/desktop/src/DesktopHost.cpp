#include "DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <typeinfo>

#include <cxxabi.h>

#include "Common/GameApplication.h"
#include "ExitCode.h"
#include "FrameCheck.h"
#include "FrameRenderer.h"
#include "Game/Box2D/PhysicsDebugLayer.h"
#include "Game/Layers/GameLayer.h"
#include "HostApplication.h"
#include "HostPaths.h"
#include "Native/NativeInterface_Desktop.h"
#include "Scenes/GameScene.h"
#include "ScreenReady.h"
#include "SoundDevice.h"
#include "StageFilePlay.h"
#include "StoreFiles.h"
#include "VideoAd/VideoAdUtil_Desktop.h"
#include "VideoAdScreen.h"
#include "WindowMapping.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/DecodeAhead.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/Device.h"
#include "engine/render/ArtFrame.h"
#include "engine/render/PngWriter.h"
#include "engine/scene/NodeDump.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// A headless run without any bound stops after this much virtual time.
constexpr double kDefaultHeadlessSeconds = 5.0;
// A screen whose animations never end is shot this std::int64_t after it came in.
constexpr double kScreenReadySeconds = 10.0;
// The stages `--demo` plays.
constexpr StageRange kDemoStages{1, 3};
// Name of the physics debug layer the host adds to the board, and its z-order there (above everything).
constexpr const char* kPhysicsDebugName = "PhysicsDebugLayer";
constexpr int kPhysicsDebugZ = 2000;
// The largest stored text a run report reads; the game stores numbers and short texts.
constexpr std::size_t kMaxReportedValueBytes = 64 * 1024;

void fail(const std::string& message) {
    std::fprintf(stderr, "zentrova: %s\n", message.c_str());
}

std::string className(const engine::Node& node) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(node).name();
    std::free(demangled);
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// The game's screens run as the only child of a plain scene: that child names the scene.
std::string sceneClassName(const engine::Scene& scene) {
    if (typeid(scene) == typeid(engine::Scene) && !scene.getChildren().empty()) {
        return className(*scene.getChildren().front());
    }
    return className(scene);
}

// The desktop's stand-in for the host's rewarded videos; shared with the game for the whole process.
VideoAdUtil_Desktop& desktopVideoAds() {
    static VideoAdUtil_Desktop videoAds;
    return videoAds;
}

// A display, or a video driver asked for by name (SDL_VIDEODRIVER=dummy runs the window code unseen).
bool hasDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

}  // namespace

DesktopHost::DesktopHost(HostOptions options)
    : m_options(std::move(options)),
      m_windowInput(engine::Size(static_cast<float>(m_options.frameWidth),
                                 static_cast<float>(m_options.frameHeight))) {}

DesktopHost::~DesktopHost() {
    // A video still running ends unseen by anyone: its listener goes with the game.
    desktopVideoAds().destroyDelegate();
    desktopVideoAds().skipAd();
    m_adScreen.reset();
    m_autoplay.reset();
    m_application.reset();
    engine::Director::destroyInstance();
    engine::AudioEngine::setInstance(nullptr);
    m_audio.reset();
    m_audioBackend.reset();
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
    return m_options.isHeadless ? runHeadless() : runWindow();
}

int DesktopHost::setUp() {
    using Step = int (DesktopHost::*)();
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
        fail("video ads '" + m_options.videoAds + "' is not available, none or fail");
        return ExitUsage;
    }
    videoAds.share();
    if (m_options.isDemo && !m_options.autoplay) {
        m_options.autoplay = kDemoStages;
    }
    m_isDebugDrawing = m_options.isDebugPhysics;
    if (const std::string warning = frameWarning(m_options.frameWidth, m_options.frameHeight);
        !warning.empty()) {
        fail(warning);
    }
    m_assetDir = m_options.assetDir.empty() ? defaultAssetDir() : m_options.assetDir;
    std::error_code error;
    if (!fs::is_directory(m_assetDir, error)) {
        fail("asset folder '" + m_assetDir + "' does not exist (give one with --assets DIR)");
        return ExitMissingAssets;
    }
    return ExitOk;
}

// The input script and the timed shots, in time order.
int DesktopHost::readEvents() {
    if (!m_options.scriptFile.empty()) {
        bool isReadable = false;
        ScriptParseResult script = readInputScript(m_options.scriptFile, isReadable);
        if (!isReadable) {
            fail("script '" + m_options.scriptFile + "' cannot be read");
            return ExitBadScript;
        }
        if (!script.error.empty()) {
            const std::string where = script.errorLine > 0 ? " line " + std::to_string(script.errorLine) : "";
            fail("script '" + m_options.scriptFile + "'" + where + ": " + script.error);
            return ExitBadScript;
        }
        m_events = std::move(script.events);
    }
    for (const TimedShot& shot : m_options.shotsAt) {
        ScriptEvent event;
        event.type = ScriptEventType::Shot;
        event.timeSeconds = shot.timeSeconds;
        event.file = shot.file;
        m_events.push_back(event);
    }
    std::stable_sort(m_events.begin(), m_events.end(), [](const ScriptEvent& a, const ScriptEvent& b) {
        return a.timeSeconds < b.timeSeconds;
    });
    return ExitOk;
}

// No output may write over the settings store's own files (the throw-away store of `--stage` is
// nobody's progress).
int DesktopHost::refuseOutputsOntoStore() {
    const std::string storeFolder = m_options.dataDir.empty() ? defaultDataDir() : m_options.dataDir;
    if (!m_options.stageFile.empty() || storeFolder.empty()) {
        return ExitOk;
    }
    std::vector<std::pair<std::string, std::string>> outputs = {{"record file", m_options.recordFile},
                                                                {"report", m_options.reportFile},
                                                                {"tree file", m_options.treeFile}};
    for (const ScriptEvent& event : m_events) {
        if (event.type == ScriptEventType::Shot) {
            outputs.emplace_back("screenshot", shotPath(event.file));
        }
    }
    for (const auto& [what, file] : outputs) {
        if (isStoreFile(file, storeFolder)) {
            fail(what + " '" + file + "' is a file of the settings store in '" + storeFolder +
                 "': it would overwrite the saved progress");
            return ExitOutputFailed;
        }
    }
    return ExitOk;
}

// The shots folder and the record file.
int DesktopHost::openOutputs() {
    std::error_code error;
    if (!m_options.shotsDir.empty()) {
        fs::create_directories(m_options.shotsDir, error);
        if (!fs::is_directory(m_options.shotsDir)) {
            fail("shots folder '" + m_options.shotsDir + "' cannot be created");
            return ExitOutputFailed;
        }
    }
    if (!m_options.recordFile.empty() && !m_recorder.open(m_options.recordFile)) {
        fail("record file '" + m_options.recordFile + "' cannot be written");
        return ExitOutputFailed;
    }
    return ExitOk;
}

// The settings store: the throw-away one of `--stage`, else the data folder's; checked for `--autoplay`.
int DesktopHost::openStore() {
    // Under a file-size limit a write past it must fail (EFBIG) as a failed save, not end the game.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!m_options.stageFile.empty()) {
        m_stagePlay =
            std::make_unique<StageFilePlay>(m_options.stageFile, m_options.isWatch, m_options.isVerbose);
        if (const std::string problem = m_stagePlay->prepare(); !problem.empty()) {
            fail(problem);
            return ExitUsage;
        }
    }
    const std::string dataDir = m_stagePlay                 ? m_stagePlay->dataDir()
                                : m_options.dataDir.empty() ? defaultDataDir()
                                                            : m_options.dataDir;
    if (dataDir.empty()) {
        fail(
            "no data folder: HOME is not an absolute path and XDG_DATA_HOME is not set to one (give one "
            "with --data-dir DIR)");
        return ExitDataDir;
    }
    if (const std::string problem = engine::KeyValueStore::folderProblem(dataDir); !problem.empty()) {
        fail("data folder '" + dataDir + "': " + problem);
        return ExitDataDir;
    }
    if (!engine::KeyValueStore::openInstance(dataDir)) {
        fail("data folder '" + dataDir + "' cannot be created or written");
        return ExitDataDir;
    }
    return checkAutoplayStore();
}

// Where the engine reads from, its language and its platform.
int DesktopHost::setUpPlatform() {
    engine::FileUtils::getInstance().setAssetRoot(m_assetDir);
    const char* lang = std::getenv("LANG");
    engine::setCurrentLanguageCode(m_options.language.empty() ? engine::desktopLanguageCode({}, lang)
                                                              : m_options.language);
    engine::setTargetPlatform(engine::TargetPlatform::Desktop);
    return ExitOk;
}

// A window where there is a display and it opens, else the offscreen renderer.
int DesktopHost::openRenderer() {
    if (!m_options.isHeadless && !hasDisplay()) {
        engine::logPrint(engine::LogPriority::Info, "host", "no display: running headless");
        m_options.isHeadless = true;
    }
    std::string rendererError;
    if (!m_options.isHeadless) {
        // Shown at the frame's own size, scaled down to fit the screen.
        m_isVideoStarted = true;
        int windowWidth = m_options.frameWidth;
        int windowHeight = m_options.frameHeight;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            SDL_Rect usable;
            if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
                const double scale =
                    std::min({1.0, 0.92 * usable.w / windowWidth, 0.92 * usable.h / windowHeight});
                windowWidth = static_cast<int>(windowWidth * scale);
                windowHeight = static_cast<int>(windowHeight * scale);
            }
            m_renderer = createWindowRenderer(rendererKindNamed(m_options.renderer), "Zentrova", windowWidth,
                                              windowHeight, rendererError);
        } else {
            rendererError = SDL_GetError();
        }
        if (!m_renderer) {
            engine::logPrint(engine::LogPriority::Warn, "host", "no window (%s): running headless",
                             rendererError.c_str());
            m_options.isHeadless = true;
        }
    }
    // A headless run draws only its screenshots: pictures decoded ahead would mostly wait unused.
    engine::Director::getInstance()->getDecodeAhead().setEnabled(!m_options.isHeadless);
    if (m_options.isHeadless) {
        m_renderer = createOffscreenRenderer(rendererKindNamed(m_options.renderer), rendererError);
        if (!m_renderer) {
            fail("renderer: " + rendererError);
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
    if (!m_audioBackend) {
        m_audioBackend = std::make_unique<engine::NullAudioEngine>();
    }
    m_audio = std::make_unique<engine::RecordingAudioEngine>(*m_audioBackend);
    engine::AudioEngine::setInstance(m_audio.get());
    return ExitOk;
}

// The application, the stand-in video's screen, the autoplayer, and the first screen.
int DesktopHost::launch() {
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(nullptr);  // the host draws, at the art's resolution
    m_application = createHostApplication(m_options);
    if (!m_application->launch(
            engine::Size(static_cast<float>(m_options.frameWidth), static_cast<float>(m_options.frameHeight)),
            GameApplication::kViewName)) {
        fail("the application did not launch");
        return ExitRendererFailed;
    }
    m_frameSeconds = director->getAnimationInterval() > 0.0 ? director->getAnimationInterval() : 1.0 / 60.0;
    m_adScreen = std::make_unique<VideoAdScreen>();
    if (m_options.autoplay) {
        m_autoplay =
            std::make_unique<AutoplayRun>(*m_options.autoplay, static_cast<autoplay::TouchHost&>(*this));
    }
    syncPhysicsDebugLayer();
    if (m_stagePlay) {
        // The title never shows: the stage's screen replaces it before the first frame.
        m_stagePlay->start();
    } else {
        noticeSceneChange();
    }
    return ExitOk;
}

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
    if (limit >= 0 || !m_options.isHeadless || m_autoplay || m_options.isWatch) {
        return limit;
    }
    if (!m_events.empty()) {
        return frameForTime(m_events.back().timeSeconds, fps) + 1;
    }
    return frameForTime(kDefaultHeadlessSeconds, fps);
}

double DesktopHost::currentTime() const {
    return static_cast<double>(m_frame) * m_frameSeconds;
}

int DesktopHost::checkAutoplayStore() {
    if (!m_options.autoplay) {
        return ExitOk;
    }
    const std::string problem = AutoplayRun::checkStore(*m_options.autoplay);
    if (problem.empty()) {
        return ExitOk;
    }
    fail("--autoplay: " + problem);
    return ExitStageLocked;
}

// One frame: the autoplayer's touches, the stand-in video's clock, the engine's step. False when the
// run is over (the autoplayer is done or stuck).
bool DesktopHost::stepFrame(float dt) {
    if (m_autoplay) {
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
    ++m_frame;
    syncPhysicsDebugLayer();
    return true;
}

// The debug outlines live on the running board while they are switched on, on every new board too.
void DesktopHost::syncPhysicsDebugLayer() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    auto* game = running ? dynamic_cast<GameScene*>(running->getChildByTag(GameScene::kTagInScene)) : nullptr;
    GameLayer* board = game ? game->getGameLayer() : nullptr;
    if (!board) {
        return;
    }
    engine::Node* layer = board->getChildByName(kPhysicsDebugName);
    if (m_isDebugDrawing && !layer) {
        if (PhysicsDebugLayer* debug = PhysicsDebugLayer::create()) {
            debug->setName(kPhysicsDebugName);
            board->addChild(debug, kPhysicsDebugZ);
        }
    } else if (!m_isDebugDrawing && layer) {
        layer->removeFromParent();
    }
}

int DesktopHost::runHeadless() {
    const std::int64_t limit = frameLimit();
    while (true) {
        if (!dispatchDueEvents() || m_isQuitting || (limit >= 0 && m_frame >= limit)) {
            break;
        }
        if (!stepFrame(static_cast<float>(m_frameSeconds)) || !noticeSceneChange()) {
            break;
        }
    }
    return finish(m_hasShotFailed ? ExitRendererFailed : ExitOk);
}

int DesktopHost::runWindow() {
    const std::int64_t limit = frameLimit();
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    while (true) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            handleWindowEvent(event);
        }
        if (!dispatchDueEvents() || m_isQuitting || (limit >= 0 && m_frame >= limit)) {
            break;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - last) / ticksPerSecond;
        last = now;
        // A recorded or autoplayed session steps in whole frames so that a replay meets the same states.
        const double dt = m_recorder.isOpen() || m_autoplay ? m_frameSeconds : std::clamp(elapsed, 0.0, 0.25);
        if (!stepFrame(static_cast<float>(dt)) || !drawFrame() || !noticeSceneChange()) {
            break;
        }
        // The next step is due one frame after this one began; until then the loop sleeps (vsync may
        // have used up the time already), waking for the window's events.
        waitUntil(now + static_cast<Uint64>(m_frameSeconds * ticksPerSecond));
    }
    return finish(m_hasShotFailed ? ExitRendererFailed : ExitOk);
}

void DesktopHost::waitUntil(std::uint64_t deadline) {
    const double ticksPerMillisecond = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    while (!m_isQuitting) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const int timeout =
            now < deadline ? static_cast<int>(static_cast<double>(deadline - now) / ticksPerMillisecond) : 0;
        if (timeout <= 0) {
            return;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout) != 0) {
            handleWindowEvent(event);
        }
    }
}

bool DesktopHost::dispatchDueEvents() {
    const double fps = 1.0 / m_frameSeconds;
    while (m_nextEvent < m_events.size() && frameForTime(m_events[m_nextEvent].timeSeconds, fps) <= m_frame) {
        if (!dispatch(m_events[m_nextEvent++])) {
            return false;
        }
    }
    return true;
}

bool DesktopHost::dispatch(const ScriptEvent& event) {
    ScriptEvent recorded = event;
    recorded.timeSeconds = currentTime();
    switch (event.type) {
        case ScriptEventType::Down:
        case ScriptEventType::Move:
        case ScriptEventType::Up:
        case ScriptEventType::Cancel:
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
            if (!writeShot(event.file)) {
                m_hasShotFailed = true;
                return false;
            }
            break;
        case ScriptEventType::Quit:
            recordEvent(recorded);
            m_isQuitting = true;
            break;
    }
    return true;
}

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
    deliverTouch(type, ids, framePixels);
}

// While a stand-in video shows, a finger going down skips it, and that finger stays away from the game
// until it lifts.
void DesktopHost::deliverTouch(ScriptEventType type, const std::vector<int>& allIds,
                               const std::vector<engine::Vec2>& allPixels) {
    std::vector<int> ids;
    std::vector<engine::Vec2> framePixels;
    for (std::size_t i = 0; i < allIds.size(); ++i) {
        const int id = allIds[i];
        if (type == ScriptEventType::Down && desktopVideoAds().isShowingAd()) {
            desktopVideoAds().skipAd();
            m_adFingers.insert(id);
        } else if (m_adFingers.count(id) > 0) {
            if (type == ScriptEventType::Up || type == ScriptEventType::Cancel) {
                m_adFingers.erase(id);
            }
        } else {
            ids.push_back(id);
            framePixels.push_back(allPixels[i]);
        }
    }
    if (ids.empty()) {
        return;
    }
    engine::View* view = engine::Director::getInstance()->getOpenGLView();
    switch (type) {
        case ScriptEventType::Down:
            view->handleTouchesBegin(ids, framePixels);
            break;
        case ScriptEventType::Move:
            view->handleTouchesMove(ids, framePixels);
            break;
        case ScriptEventType::Up:
            view->handleTouchesEnd(ids, framePixels);
            break;
        default:
            view->handleTouchesCancel(ids, framePixels);
            break;
    }
}

void DesktopHost::recordEvent(ScriptEvent event) {
    if (m_recorder.isOpen()) {
        m_recorder.record(event);
    }
}

// Draws and shows the frame, unless it would look exactly like the one the window shows already.
bool DesktopHost::drawFrame() {
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer& frame =
        m_frameGate.record(makeArtFrameSetup(director->getWinSize(), director->getContentScaleFactor()));
    if (engine::Scene* scene = director->getRunningScene()) {
        scene->visit(frame, engine::AffineTransform::identity());
    }
    const VideoAdUtil_Desktop& videoAds = desktopVideoAds();
    if (videoAds.isShowingAd() && m_adScreen) {
        m_adScreen->update(videoAds.getFramesLeft(), VideoAdUtil_Desktop::kVideoFrames, 1.0 / m_frameSeconds);
        m_adScreen->draw(frame);
    }
    if (!m_frameGate.present(*m_renderer)) {
        return true;
    }
    ++m_presentedFrames;
    m_lastPresentedFrame = m_frame;
    if (m_renderer->hasFailed()) {
        fail("renderer: the frame could not be drawn");
        m_hasShotFailed = true;
        return false;
    }
    return true;
}

bool DesktopHost::writeShot(const std::string& file) {
    // Headless runs draw only when a picture is wanted; a window draws it once more (the scene may not
    // have been drawn yet when it has just started).
    m_frameGate.invalidate();
    if (!drawFrame()) {
        return false;
    }
    const std::string path = shotPath(file);
    if (!engine::writePng(path, m_renderer->readPixels())) {
        fail("screenshot '" + path + "' cannot be written");
        return false;
    }
    return true;
}

// A relative screenshot name lands in the shots folder when there is one.
std::string DesktopHost::shotPath(const std::string& file) const {
    return (fs::path(file).is_relative() && !m_options.shotsDir.empty() ? fs::path(m_options.shotsDir) / file
                                                                        : fs::path(file))
        .string();
}

// S in the window: a new numbered picture in the pictures folder (or the shots folder), never over an
// earlier one. Recorded by its name alone, so that a replay writes it into its own shots folder.
void DesktopHost::saveScreenshot() {
    const std::string folder = m_options.shotsDir.empty() ? defaultPicturesDir() : m_options.shotsDir;
    const std::string path = nextFreeShotPath(folder);
    if (path.empty()) {
        fail("screenshot folder '" + folder + "' cannot be created");
        return;
    }
    ScriptEvent shot;
    shot.type = ScriptEventType::Shot;
    shot.timeSeconds = currentTime();
    shot.file = fs::path(path).filename().string();
    recordEvent(shot);
    if (!writeShot(fs::absolute(path).string())) {
        m_hasShotFailed = true;
        return;
    }
    std::printf("zentrova: screenshot saved to %s\n", path.c_str());
    std::fflush(stdout);
}

bool DesktopHost::noticeSceneChange() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running || running == m_lastScene.get() || dynamic_cast<engine::TransitionFade*>(running)) {
        return shootSceneWhenReady(false);
    }
    if (!shootSceneWhenReady(true)) {
        return false;
    }
    // Held so that a later scene cannot be mistaken for this one by reusing its address.
    m_lastScene = engine::RefPtr<engine::Scene>(running);
    const std::string name = sceneClassName(*running);
    m_report.addScene(name);
    if (m_options.shotsDir.empty()) {
        return true;
    }
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d-", ++m_sceneShots);
    m_sceneShotFile = prefix + name + ".png";
    m_sceneShotFrame = m_frame;
    return shootSceneWhenReady(false);
}

// A screen's shot waits until its intro has played; a screen that never settles is taken after a while,
// and one that is going away (or a run that ends) is taken as it is.
bool DesktopHost::shootSceneWhenReady(bool isEnding) {
    if (m_sceneShotFile.empty()) {
        return true;
    }
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    const bool isShown = running && running == m_lastScene.get();
    const bool isWaitedOut =
        m_frame - m_sceneShotFrame >= frameForTime(kScreenReadySeconds, 1.0 / m_frameSeconds);
    if (!isEnding && isShown && !isWaitedOut && !isScreenReady(*running)) {
        return true;
    }
    const std::string file = std::move(m_sceneShotFile);
    m_sceneShotFile.clear();
    if (!writeShot(file)) {
        m_hasShotFailed = true;
        return false;
    }
    return true;
}

engine::Vec2 DesktopHost::windowToFramePixels(int x, int y) const {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(m_renderer->getWindow(), &windowWidth, &windowHeight);
    engine::Director* director = engine::Director::getInstance();
    WindowMapping mapping;
    mapping.windowSize = engine::Size(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    mapping.artFramePixels = engine::Size(static_cast<float>(m_renderer->getFrameWidth()),
                                          static_cast<float>(m_renderer->getFrameHeight()));
    mapping.contentScaleFactor = director->getContentScaleFactor();
    mapping.pointsToDeviceFrame = director->getOpenGLView()->getPointsToFramePixelsTransform();
    return mapping.windowToDeviceFrame(engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
}

void DesktopHost::injectTouches(const std::optional<WindowTouches>& touches) {
    if (touches) {
        injectTouch(touches->type, touches->ids, touches->framePixels);
    }
}

void DesktopHost::handleWindowEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: {
            ScriptEvent quit;
            quit.timeSeconds = currentTime();
            recordEvent(quit);
            m_isQuitting = true;
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                setBackground(true);
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
                setBackground(false);
            }
            // The window's picture was uncovered, resized or brought back: it is shown again.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_RESTORED) {
                m_frameGate.invalidate();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !m_windowInput.isDown()) {
                const bool isSecondFinger = (SDL_GetModState() & (KMOD_SHIFT | KMOD_CTRL)) != 0;
                injectTouches(
                    m_windowInput.press(windowToFramePixels(event.button.x, event.button.y), isSecondFinger));
            }
            break;
        case SDL_MOUSEMOTION:
            if (m_windowInput.isDown()) {
                injectTouches(m_windowInput.move(windowToFramePixels(event.motion.x, event.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && m_windowInput.isDown()) {
                injectTouches(m_windowInput.release(windowToFramePixels(event.button.x, event.button.y)));
            }
            break;
        case SDL_KEYDOWN: {
            if (event.key.repeat) {
                break;
            }
            ScriptEvent key;
            key.timeSeconds = currentTime();
            switch (event.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_q:
                    key.type = ScriptEventType::Quit;
                    dispatch(key);
                    break;
                case SDLK_b:
                    setBackground(true);
                    break;
                case SDLK_f:
                    setBackground(false);
                    break;
                case SDLK_s:
                    saveScreenshot();
                    break;
                case SDLK_d:
                    m_isDebugDrawing = !m_isDebugDrawing;
                    syncPhysicsDebugLayer();
                    break;
                default:
                    skipAdWithKey();
                    break;
            }
            break;
        }
        default:
            break;
    }
}

// Keys and window events send the app away or back only when it is not already there.
void DesktopHost::setBackground(bool isBackground) {
    if (isBackground == m_isInBackground) {
        return;
    }
    ScriptEvent event;
    event.type = isBackground ? ScriptEventType::Background : ScriptEventType::Foreground;
    event.timeSeconds = currentTime();
    dispatch(event);
}

// A key skips a running stand-in video as a tap on it would; recorded as that tap, so that a replay
// skips it too.
void DesktopHost::skipAdWithKey() {
    if (!desktopVideoAds().isShowingAd()) {
        return;
    }
    const engine::Vec2 centre(static_cast<float>(m_options.frameWidth) / 2.0f,
                              static_cast<float>(m_options.frameHeight) / 2.0f);
    injectTouch(ScriptEventType::Down, {0}, {centre});
    injectTouch(ScriptEventType::Up, {0}, {centre});
}

engine::Vec2 DesktopHost::windowPointToFramePixels(engine::Vec2 point) const {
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

int DesktopHost::finish(int exitCode) {
    if (!shootSceneWhenReady(true)) {
        exitCode = exitCode == ExitOk ? ExitRendererFailed : exitCode;
    }
    m_recorder.close();
    if (m_recorder.hasFailed()) {
        fail("record file '" + m_options.recordFile + "' could not be written to its end");
        exitCode = exitCode == ExitOk ? ExitOutputFailed : exitCode;
    }
    if (m_autoplay) {
        m_autoplay->stopEarly();
        m_report.setExtra("stages", m_autoplay->stagesValue());
        m_report.setExtra("totals", m_autoplay->totalsValue());
        if (m_autoplay->hasFailed()) {
            fail("--autoplay: " + m_autoplay->getError());
            exitCode = exitCode == ExitOk ? ExitAutoplayFailed : exitCode;
        }
    }
    m_report.setFrames(m_frame);
    // A foreign value of hundreds of megabytes must not be read for a report.
    m_report.setSettings(engine::KeyValueStore::getInstance().getAllValues(kMaxReportedValueBytes));
    for (const engine::AudioCall& call : m_audio->calls()) {
        m_report.addAudioCall(RecordedCall{call.operation, call.arguments()});
    }
    for (const NativeExt::HostRequest& request : NativeExt::getDesktopHostRequests()) {
        m_report.addHostRequest(RecordedCall{request.name, request.arguments});
    }
    if (!engine::KeyValueStore::getInstance().flush() && m_autoplay) {
        fail("--autoplay: the progress could not be saved to the settings file");
        exitCode = exitCode == ExitOk ? ExitProgressNotSaved : exitCode;
    }
    if (!m_options.reportFile.empty() && !m_report.writeFile(m_options.reportFile)) {
        fail("report '" + m_options.reportFile + "' cannot be written");
        exitCode = exitCode == ExitOk ? ExitOutputFailed : exitCode;
    }
    if (!m_options.treeFile.empty()) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        std::ofstream out(m_options.treeFile, std::ios::binary | std::ios::trunc);
        out << (scene ? engine::dumpNode(*scene) : nlohmann::json()).dump(1) << "\n";
        if (!out.flush()) {
            fail("tree file '" + m_options.treeFile + "' cannot be written");
            exitCode = exitCode == ExitOk ? ExitOutputFailed : exitCode;
        }
    }
    return exitCode;
}

}  // namespace desktop

#include "DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <typeinfo>

#include <cxxabi.h>

#include "ExitCode.h"
#include "HostApplication.h"
#include "HostControl.h"
#include "HostPaths.h"
#include "RecordingAudioEngine.h"
#include "WindowMapping.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/audio/SdlAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/Device.h"
#include "engine/render/ArtFrame.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/testing/HeadlessHarness.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// A headless run without any bound stops after this much virtual time.
constexpr double kDefaultHeadlessSeconds = 5.0;
// A walk-through that never asks to quit stops after this much.
constexpr double kDemoLimitSeconds = 60.0;

void fail(const std::string& message) {
    std::fprintf(stderr, "zentrova: %s\n", message.c_str());
}

std::string sceneClassName(const engine::Node& node) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(node).name();
    std::free(demangled);
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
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

DesktopHost::DesktopHost(HostOptions options) : m_options(std::move(options)) {}

DesktopHost::~DesktopHost() {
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
    HostControl::getInstance().reset();
    std::string assetDir = m_options.assetDir.empty() ? defaultAssetDir() : m_options.assetDir;
    std::error_code error;
    if (!fs::is_directory(assetDir, error)) {
        fail("asset folder '" + assetDir + "' does not exist (give one with --assets DIR)");
        return ExitMissingAssets;
    }

    if (!m_options.scriptFile.empty()) {
        bool isReadable = false;
        ScriptParseResult script = readInputScript(m_options.scriptFile, isReadable);
        if (!isReadable) {
            fail("script '" + m_options.scriptFile + "' cannot be read");
            return ExitBadScript;
        }
        if (!script.error.empty()) {
            fail("script '" + m_options.scriptFile + "' line " + std::to_string(script.errorLine) + ": " +
                 script.error);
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

    if (!m_options.shotsDir.empty()) {
        fs::create_directories(m_options.shotsDir, error);
        if (!fs::is_directory(m_options.shotsDir)) {
            fail("shots folder '" + m_options.shotsDir + "' cannot be created");
            return ExitRendererFailed;
        }
    }
    if (!m_options.recordFile.empty() && !m_recorder.open(m_options.recordFile)) {
        fail("record file '" + m_options.recordFile + "' cannot be written");
        return ExitUsage;
    }

    const std::string dataDir = m_options.dataDir.empty() ? defaultDataDir() : m_options.dataDir;
    if (!engine::KeyValueStore::openInstance(dataDir)) {
        fail("data folder '" + dataDir + "' cannot be created or written");
        return ExitDataDir;
    }

    engine::FileUtils::getInstance().setAssetRoot(assetDir);
    const char* lang = std::getenv("LANG");
    engine::setCurrentLanguageCode(m_options.language.empty() ? engine::desktopLanguageCode({}, lang)
                                                              : m_options.language);
    engine::setTargetPlatform(engine::TargetPlatform::Desktop);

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
            m_renderer =
                engine::SdlRenderer::createWindow("Zentrova", windowWidth, windowHeight, rendererError);
        } else {
            rendererError = SDL_GetError();
        }
        if (!m_renderer) {
            engine::logPrint(engine::LogPriority::Warn, "host", "no window (%s): running headless",
                             rendererError.c_str());
            m_options.isHeadless = true;
        }
    }
    if (m_options.isHeadless) {
        m_renderer = engine::SdlRenderer::createOffscreen(rendererError);
        if (!m_renderer) {
            fail("renderer: " + rendererError);
            return ExitRendererFailed;
        }
    }

    // Headless runs make no sound: the recording engine stands in for the device.
    if (!m_options.isHeadless) {
        m_audioBackend = engine::SdlAudioEngine::create();
    }
    if (!m_audioBackend) {
        m_audioBackend = std::make_unique<engine::NullAudioEngine>();
    }
    m_audio = std::make_unique<RecordingAudioEngine>(*m_audioBackend);
    engine::AudioEngine::setInstance(m_audio.get());

    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(nullptr);  // the host draws, at the art's resolution
    m_application = createHostApplication(m_options);
    if (!m_application->launch(
            engine::Size(static_cast<float>(m_options.frameWidth), static_cast<float>(m_options.frameHeight)),
            "Zentrova")) {
        fail("the application did not launch");
        return ExitRendererFailed;
    }
    m_frameSeconds = director->getAnimationInterval() > 0.0 ? director->getAnimationInterval() : 1.0 / 60.0;
    noticeSceneChange();
    return ExitOk;
}

long DesktopHost::frameLimit() const {
    const double fps = 1.0 / m_frameSeconds;
    long limit = -1;
    if (m_options.frames) {
        limit = *m_options.frames;
    }
    if (m_options.seconds) {
        const long bySeconds = frameForTime(*m_options.seconds, fps);
        limit = limit < 0 ? bySeconds : std::min(limit, bySeconds);
    }
    if (limit >= 0 || !m_options.isHeadless) {
        return limit;
    }
    if (m_options.isDemo) {
        return frameForTime(kDemoLimitSeconds, fps);
    }
    if (!m_events.empty()) {
        return frameForTime(m_events.back().timeSeconds, fps) + 1;
    }
    return frameForTime(kDefaultHeadlessSeconds, fps);
}

double DesktopHost::currentTime() const {
    return static_cast<double>(m_frame) * m_frameSeconds;
}

int DesktopHost::runHeadless() {
    const long limit = frameLimit();
    engine::Director* director = engine::Director::getInstance();
    while (true) {
        if (!dispatchDueEvents() || m_isQuitting || HostControl::getInstance().isQuitRequested() ||
            (limit >= 0 && m_frame >= limit)) {
            break;
        }
        director->mainLoop(static_cast<float>(m_frameSeconds));
        ++m_frame;
        if (!noticeSceneChange()) {
            break;
        }
    }
    return finish(m_hasShotFailed ? ExitRendererFailed : ExitOk);
}

int DesktopHost::runWindow() {
    const long limit = frameLimit();
    engine::Director* director = engine::Director::getInstance();
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    while (true) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            handleWindowEvent(event);
        }
        if (!dispatchDueEvents() || m_isQuitting || HostControl::getInstance().isQuitRequested() ||
            (limit >= 0 && m_frame >= limit)) {
            break;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - last) / ticksPerSecond;
        last = now;
        // A recorded session steps in whole frames so that its replay meets the same states.
        const double dt = m_recorder.isOpen() ? m_frameSeconds : std::clamp(elapsed, 0.0, 0.25);
        director->mainLoop(static_cast<float>(dt));
        ++m_frame;
        if (!drawFrame() || !noticeSceneChange()) {
            break;
        }
        // Vsync paces the loop; without it, wait out the rest of the frame.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
        if (spent < m_frameSeconds * 0.5) {
            SDL_Delay(static_cast<Uint32>((m_frameSeconds - spent) * 1000.0));
        }
    }
    return finish(m_hasShotFailed ? ExitRendererFailed : ExitOk);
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
            m_application->enterBackground();
            break;
        case ScriptEventType::Foreground:
            recordEvent(recorded);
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

bool DesktopHost::drawFrame() {
    engine::Director* director = engine::Director::getInstance();
    m_renderer->beginFrame(makeArtFrameSetup(director->getWinSize(), director->getContentScaleFactor()));
    if (engine::Scene* scene = director->getRunningScene()) {
        scene->visit(*m_renderer, engine::AffineTransform::identity());
    }
    m_renderer->endFrame();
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
    if (!drawFrame()) {
        return false;
    }
    const fs::path path = fs::path(file).is_relative() && !m_options.shotsDir.empty()
                              ? fs::path(m_options.shotsDir) / file
                              : fs::path(file);
    if (!engine::writePng(path.string(), m_renderer->readPixels())) {
        fail("screenshot '" + path.string() + "' cannot be written");
        return false;
    }
    return true;
}

bool DesktopHost::noticeSceneChange() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running || running == m_lastScene.get() || dynamic_cast<engine::TransitionFade*>(running)) {
        return true;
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
    if (!writeShot(prefix + name + ".png")) {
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

void DesktopHost::handleWindowEvent(const SDL_Event& event) {
    const engine::Size frame(static_cast<float>(m_options.frameWidth),
                             static_cast<float>(m_options.frameHeight));
    // The second finger mirrors the mouse through the frame's centre, for pinches and two-finger drags.
    const auto mirrored = [&frame](engine::Vec2 p) {
        return engine::Vec2(frame.width - p.x, frame.height - p.y);
    };
    switch (event.type) {
        case SDL_QUIT: {
            ScriptEvent quit;
            quit.timeSeconds = currentTime();
            recordEvent(quit);
            m_isQuitting = true;
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            if (event.button.button != SDL_BUTTON_LEFT || m_isMouseDown) {
                break;
            }
            const engine::Vec2 p = windowToFramePixels(event.button.x, event.button.y);
            m_isMouseDown = true;
            m_isSecondFingerDown = (SDL_GetModState() & (KMOD_SHIFT | KMOD_CTRL)) != 0;
            if (m_isSecondFingerDown) {
                injectTouch(ScriptEventType::Down, {0, 1}, {p, mirrored(p)});
            } else {
                injectTouch(ScriptEventType::Down, {0}, {p});
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (!m_isMouseDown) {
                break;
            }
            const engine::Vec2 p = windowToFramePixels(event.motion.x, event.motion.y);
            if (m_isSecondFingerDown) {
                injectTouch(ScriptEventType::Move, {0, 1}, {p, mirrored(p)});
            } else {
                injectTouch(ScriptEventType::Move, {0}, {p});
            }
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT || !m_isMouseDown) {
                break;
            }
            const engine::Vec2 p = windowToFramePixels(event.button.x, event.button.y);
            if (m_isSecondFingerDown) {
                injectTouch(ScriptEventType::Up, {0, 1}, {p, mirrored(p)});
            } else {
                injectTouch(ScriptEventType::Up, {0}, {p});
            }
            m_isMouseDown = false;
            m_isSecondFingerDown = false;
            break;
        }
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
                    key.type = ScriptEventType::Background;
                    dispatch(key);
                    break;
                case SDLK_f:
                    key.type = ScriptEventType::Foreground;
                    dispatch(key);
                    break;
                case SDLK_s: {
                    char name[32];
                    std::snprintf(name, sizeof name, "shot-%03d.png", ++m_manualShots);
                    key.type = ScriptEventType::Shot;
                    key.file = name;
                    dispatch(key);
                    break;
                }
                case SDLK_d:
                    HostControl::getInstance().setDebugDrawing(!HostControl::getInstance().isDebugDrawing());
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
}

int DesktopHost::finish(int exitCode) {
    m_recorder.close();
    m_report.setFrames(m_frame);
    m_report.setSettings(engine::KeyValueStore::getInstance().getAllValues());
    for (const RecordedCall& call : m_audio->getCalls()) {
        m_report.addAudioCall(call);
    }
    for (const RecordedCall& request : HostControl::getInstance().getRequests()) {
        m_report.addHostRequest(request);
    }
    engine::KeyValueStore::getInstance().flush();
    if (!m_options.reportFile.empty() && !m_report.writeFile(m_options.reportFile)) {
        fail("report '" + m_options.reportFile + "' cannot be written");
        exitCode = exitCode == ExitOk ? ExitUsage : exitCode;
    }
    if (!m_options.treeFile.empty()) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        std::ofstream out(m_options.treeFile, std::ios::binary | std::ios::trunc);
        out << (scene ? engine::HeadlessHarness::dumpNode(*scene) : nlohmann::json()).dump(1) << "\n";
        if (!out.flush()) {
            fail("tree file '" + m_options.treeFile + "' cannot be written");
            exitCode = exitCode == ExitOk ? ExitUsage : exitCode;
        }
    }
    return exitCode;
}

}  // namespace desktop

/*
 * Runs the game in a desktop window: SDL events become touches, script events or direct calls on
 * the run loop, and frames are stepped and drawn at the loop's pace. The renderer is opened first,
 * since mouse positions are converted with its window and frame sizes. Events are handled both
 * before each frame and during the wait after it, through the same handler, so input does not have
 * to wait for the next frame.
 */
#include "WindowRun.h"

#include <SDL.h>

#include <algorithm>

#include "FrameRenderer.h"
#include "RunLoop.h"
#include "VideoAd/VideoAdUtil_Desktop.h"
#include "VideoAdScreen.h"
#include "WindowMapping.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"

namespace desktop {
namespace {

// The window's share of the screen's usable bounds at most, in each direction.
constexpr double kScreenShare = 0.92;
// The longest real-time step a window takes after a stall, in seconds.
constexpr double kLongestStepSeconds = 0.25;

}  // namespace

// On failure returns null with the reason in error. If the display's bounds cannot be read, the
// window takes the frame's full size.
std::unique_ptr<FrameRenderer> openWindowRenderer(const HostOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    int windowWidth = options.frameWidth;
    int windowHeight = options.frameHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // One scale serves both directions, which keeps the frame's shape, and the 1.0 keeps small
        // frames from being enlarged. A 1080 by 1920 frame on a usable area of 1920 by 1040 is
        // limited by its height: 0.92 * 1040 / 1920 is about 0.498, giving a window of 538 by 956.
        const double scale =
            std::min({1.0, kScreenShare * usable.w / windowWidth, kScreenShare * usable.h / windowHeight});
        windowWidth = static_cast<int>(windowWidth * scale);
        windowHeight = static_cast<int>(windowHeight * scale);
    }
    return createWindowRenderer(rendererKindNamed(options.renderer), "Zentrova", windowWidth, windowHeight,
                                error);
}

WindowRun::WindowRun(RunLoop& loop, const FrameRenderer& renderer, engine::Size framePixels)
    : m_loop(loop), m_renderer(renderer), m_framePixels(framePixels), m_windowInput(framePixels) {}

// Each pass handles input, steps, draws and then waits. Every way out of the loop leads to
// finishRun, whose result is the exit code.
int WindowRun::run() {
    const std::int64_t limit = m_loop.frameLimit();
    const double frameSeconds = m_loop.frameSeconds();
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    while (true) {
        SDL_Event event;
        // The queue is emptied before the step, so that the frame sees all input received so far.
        while (SDL_PollEvent(&event)) {
            handleEvent(event);
        }
        // Due script events go first, since one of them may ask to quit. A negative limit means no
        // limit, while a limit of 0 ends the run before the first step.
        if (!m_loop.dispatchDueEvents() || m_loop.isQuitting() || (limit >= 0 && m_loop.frames() >= limit)) {
            break;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - last) / ticksPerSecond;
        last = now;
        // Whole-frame stepping ignores the clock, so each step has the same length. Otherwise the
        // real time since the last pass is used, cut to a quarter second: after a 3 second stall
        // the game moves on by 0.25.
        const double dt =
            m_loop.stepsWholeFrames() ? frameSeconds : std::clamp(elapsed, 0.0, kLongestStepSeconds);
        // The order matters and the first failure stops the rest: a frame that could not be
        // stepped is not drawn, and a scene change is looked for only after drawing.
        if (!m_loop.stepFrame(static_cast<float>(dt)) || !m_loop.drawFrame() || !m_loop.noticeSceneChange()) {
            break;
        }
        // The next step is due one frame after this one began; until then the loop sleeps (vsync may
        // have used up the time already), waking for the window's events.
        waitUntil(now + static_cast<Uint64>(frameSeconds * ticksPerSecond));
    }
    return m_loop.finishRun();
}

// Each event cuts the sleep short, so the time left is worked out again on every pass. A quit
// handled here ends the wait at once.
void WindowRun::waitUntil(std::uint64_t deadline) {
    const double ticksPerMillisecond = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    while (!m_loop.isQuitting()) {
        const Uint64 now = SDL_GetPerformanceCounter();
        // The comparison comes before the subtraction because the counters are unsigned and a
        // deadline already past would wrap to a huge wait. Less than a whole millisecond is cut to
        // 0, so the wait may end slightly early.
        const int timeout =
            now < deadline ? static_cast<int>(static_cast<double>(deadline - now) / ticksPerMillisecond) : 0;
        if (timeout <= 0) {
            return;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout) != 0) {
            handleEvent(event);
        }
    }
}

void WindowRun::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        // Closing the window sends the same quit event as the Escape and Q keys.
        case SDL_QUIT: {
            ScriptEvent quit;
            quit.type = ScriptEventType::Quit;
            m_loop.dispatch(quit);
            break;
        }
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !m_windowInput.isDown()) {
                // Shift and Ctrl are read only at the press; letting go of them during a drag does
                // not change the number of fingers.
                const bool isSecondFinger = (SDL_GetModState() & (KMOD_SHIFT | KMOD_CTRL)) != 0;
                injectTouches(
                    m_windowInput.press(windowToFramePixels(event.button.x, event.button.y), isSecondFinger));
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion with the button up is dropped, as a touch screen has no hovering finger.
            if (m_windowInput.isDown()) {
                injectTouches(m_windowInput.move(windowToFramePixels(event.motion.x, event.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && m_windowInput.isDown()) {
                injectTouches(m_windowInput.release(windowToFramePixels(event.button.x, event.button.y)));
            }
            break;
        case SDL_KEYDOWN:
            handleKey(event.key);
            break;
        default:
            break;
    }
}

// A restored window passes both tests: the game first returns to the foreground, then its picture
// is shown again.
void WindowRun::handleWindowEvent(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_MINIMIZED) {
        setBackground(true);
    } else if (event.event == SDL_WINDOWEVENT_RESTORED) {
        setBackground(false);
    }
    // The window's picture was uncovered, resized or brought back: it is shown again.
    if (event.event == SDL_WINDOWEVENT_EXPOSED || event.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
        event.event == SDL_WINDOWEVENT_RESTORED) {
        m_loop.showFrameAgain();
    }
}

void WindowRun::handleKey(const SDL_KeyboardEvent& key) {
    // Holding a key must act once; otherwise the debug drawing would flicker on and off and
    // screenshots would pile up.
    if (key.repeat) {
        return;
    }
    switch (key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_q: {
            ScriptEvent quit;
            quit.type = ScriptEventType::Quit;
            m_loop.dispatch(quit);
            break;
        }
        case SDLK_b:
            setBackground(true);
            break;
        case SDLK_f:
            setBackground(false);
            break;
        case SDLK_s:
            m_loop.saveScreenshot();
            break;
        case SDLK_d:
            m_loop.toggleDebugDrawing();
            break;
        default:
            // Only keys without a job of their own skip a video, so S still takes a screenshot of
            // it.
            skipAdWithKey();
            break;
    }
}

void WindowRun::injectTouches(const std::optional<WindowTouches>& touches) {
    if (touches) {
        m_loop.injectTouch(touches->type, touches->ids, touches->framePixels);
    }
}

engine::Vec2 WindowRun::windowToFramePixels(int x, int y) const {
    int windowWidth = 0;
    int windowHeight = 0;
    // The size is asked for at every event, so the mapping stays right after the window is
    // resized. SDL gives it in the same units as the mouse position.
    SDL_GetWindowSize(m_renderer.getWindow(), &windowWidth, &windowHeight);
    engine::Director* director = engine::Director::getInstance();
    WindowMapping mapping;
    mapping.windowSize = engine::Size(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    mapping.artFramePixels = engine::Size(static_cast<float>(m_renderer.getFrameWidth()),
                                          static_cast<float>(m_renderer.getFrameHeight()));
    mapping.contentScaleFactor = director->getContentScaleFactor();
    mapping.pointsToDeviceFrame = director->getOpenGLView()->getPointsToFramePixelsTransform();
    return mapping.windowToDeviceFrame(engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
}

// Keys and window events send the app away or back only when it is not already there.
void WindowRun::setBackground(bool isBackground) {
    // Minimising the window after B was pressed would otherwise send a second background event.
    if (isBackground == m_loop.isInBackground()) {
        return;
    }
    ScriptEvent event;
    event.type = isBackground ? ScriptEventType::Background : ScriptEventType::Foreground;
    m_loop.dispatch(event);
}

// A key skips a running stand-in video as a tap on it would; recorded as that tap, so that a replay
// skips it too.
void WindowRun::skipAdWithKey() {
    // Without this test, any unused key would tap the middle of the game.
    if (!desktopVideoAds().isShowingAd()) {
        return;
    }
    const engine::Vec2 centre(m_framePixels.width / 2.0f, m_framePixels.height / 2.0f);
    m_loop.injectTouch(ScriptEventType::Down, {0}, {centre});
    // The lift has to follow the press, or finger 0, which the mouse also uses, would be left
    // down.
    m_loop.injectTouch(ScriptEventType::Up, {0}, {centre});
}

}  // namespace desktop

/*
 * Checks how WindowRun turns SDL events and a frame limit into calls on a RunLoop. Each test fills
 * SDL's event queue or sets a limit, then calls run(), which blocks until the loop is quitting or
 * the limit is reached. NotingLoop records the calls and keeps just enough state, quitting and
 * background, for the run to react to its own earlier requests. The events must be pushed before
 * run() starts, because nothing feeds the queue while it works.
 */
#include "WindowRun.h"

#include <SDL.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrameRenderer.h"
#include "RunLoop.h"

namespace desktop {
namespace {

// Not a usual exit code, so a matching result shows that run() hands back what finishRun()
// returned.
constexpr int kFinishCode = 42;

// A loop that notes what the window run asks of it; a quit, background and foreground take effect.
class NotingLoop : public RunLoop {
public:
    std::int64_t limit = -1;
    std::vector<ScriptEventType> dispatched;
    std::vector<float> steps;
    int draws = 0;
    int shownAgain = 0;
    int debugToggles = 0;
    int screenshots = 0;
    int touches = 0;

    std::int64_t frameLimit() const override { return limit; }
    double frameSeconds() const override { return 1.0 / 60.0; }
    // The steps are the clock: after 3 of them frames() is 3 and currentTime() is 3/60 = 0.05
    // seconds.
    std::int64_t frames() const override { return static_cast<std::int64_t>(steps.size()); }
    double currentTime() const override { return static_cast<double>(frames()) * frameSeconds(); }
    bool isQuitting() const override { return m_isQuitting; }
    bool stepsWholeFrames() const override { return true; }
    bool isInBackground() const override { return m_isInBackground; }
    bool dispatchDueEvents() override { return true; }
    bool dispatch(const ScriptEvent& event) override {
        dispatched.push_back(event.type);
        // Once set, the quit flag stays set whatever is dispatched afterwards.
        m_isQuitting = m_isQuitting || event.type == ScriptEventType::Quit;
        if (event.type == ScriptEventType::Background || event.type == ScriptEventType::Foreground) {
            // One comparison serves both events: Background gives true, Foreground false.
            m_isInBackground = event.type == ScriptEventType::Background;
        }
        return true;
    }
    void injectTouch(ScriptEventType, const std::vector<int>&, const std::vector<engine::Vec2>&) override {
        ++touches;
    }
    void recordEvent(ScriptEvent) override {}
    bool stepFrame(float dt) override {
        steps.push_back(dt);
        return true;
    }
    bool drawFrame() override {
        ++draws;
        return true;
    }
    void showFrameAgain() override { ++shownAgain; }
    bool noticeSceneChange() override { return true; }
    void toggleDebugDrawing() override { ++debugToggles; }
    void saveScreenshot() override { ++screenshots; }
    int finishRun() override { return kFinishCode; }

private:
    bool m_isQuitting = false;
    bool m_isInBackground = false;
};

// SDL's event queue, without a window: the run reads the events pushed before it starts.
class WindowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        std::string error;
        m_renderer = createOffscreenRenderer(RendererKind::Software, error);
        ASSERT_TRUE(m_renderer) << error;
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    static void pushKey(SDL_Keycode key, bool isRepeat = false) {
        // Zeroed first, so the fields not set here hold no stray values; SDL copies the event into
        // its queue, so a local is enough.
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.repeat = isRepeat ? 1 : 0;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    static void pushWindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = id;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    int run() { return WindowRun(m_loop, *m_renderer, engine::Size(720, 1280)).run(); }

    NotingLoop m_loop;
    std::unique_ptr<FrameRenderer> m_renderer;
};

// The second b and the second f add nothing to the dispatched list, since the loop already is
// where they would send it. The repeated d is a held key and must not toggle twice. The quit is
// queued before the run starts, so no frame is stepped.
TEST_F(WindowRunTest, KeysSendTheGameAwayAndBackOnlyWhenItIsNotThereAndQuit) {
    pushKey(SDLK_b);
    pushKey(SDLK_b);
    pushKey(SDLK_f);
    pushKey(SDLK_f);
    pushKey(SDLK_d);
    pushKey(SDLK_d, true);
    pushKey(SDLK_s);
    pushKey(SDLK_x);  // skips a stand-in video, and there is none
    pushKey(SDLK_q);
    EXPECT_EQ(run(), kFinishCode);
    EXPECT_EQ(m_loop.dispatched,
              (std::vector<ScriptEventType>{ScriptEventType::Background, ScriptEventType::Foreground,
                                            ScriptEventType::Quit}));
    EXPECT_EQ(m_loop.debugToggles, 1);
    EXPECT_EQ(m_loop.screenshots, 1);
    EXPECT_EQ(m_loop.touches, 0);
    EXPECT_TRUE(m_loop.steps.empty());
}

TEST_F(WindowRunTest, MinimisingRestoringAndClosingTheWindow) {
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_EQ(run(), kFinishCode);
    EXPECT_EQ(m_loop.dispatched,
              (std::vector<ScriptEventType>{ScriptEventType::Background, ScriptEventType::Foreground,
                                            ScriptEventType::Quit}));
    // Three window events, but two requests to show the frame again.
    EXPECT_EQ(m_loop.shownAgain, 2);
}

TEST_F(WindowRunTest, StepsAndDrawsEachFrameUpToTheLimit) {
    // No quit is pushed here, so the limit alone has to end the run.
    m_loop.limit = 3;
    EXPECT_EQ(run(), kFinishCode);
    // Exact equality works because both sides narrow the same double, 1/60, to float.
    EXPECT_EQ(m_loop.steps, std::vector<float>(3, static_cast<float>(1.0 / 60.0)));
    EXPECT_EQ(m_loop.draws, 3);
}

}  // namespace
}  // namespace desktop

/*
 * Drives the engine from test code, one frame at a time, with no clock of its own. Construction
 * replaces the process-wide Director with a fresh one, wired to a view of the given size and to
 * the harness's own renderer; launch then starts an application at that size. Every frame goes
 * through stepBy, which runs the main loop and keeps the elapsed time and frame count that advance
 * works from. Input enters either at the event dispatcher or, for frame touches, at the view.
 */
#include "engine/testing/HeadlessHarness.h"

#include <cassert>
#include <memory>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeDump.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
bool g_harnessExists = false;
}  // namespace

HeadlessHarness::HeadlessHarness(Size framePixels) : m_framePixels(framePixels) {
    // The Director is a singleton, so a second harness would destroy the one the first is still
    // using.
    assert(!g_harnessExists && "only one headless harness at a time");
    g_harnessExists = true;
    Director::destroyInstance();
    Director* director = Director::getInstance();
    director->setOpenGLView(View::createWithFrameSize("Zentrova", framePixels));
    // The director gets a pointer to a member of this object, which is why the destructor destroys
    // the director first, while the renderer still exists.
    director->setRenderer(&m_renderer);
}

HeadlessHarness::~HeadlessHarness() {
    Director::destroyInstance();
    g_harnessExists = false;
}

bool HeadlessHarness::launch(Application& app) {
    // Stored before launching and kept as a bare pointer: the app must outlive later background
    // and foreground calls.
    m_application = &app;
    return app.launch(m_framePixels);
}

void HeadlessHarness::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        stepBy(m_frameSeconds);
    }
}

void HeadlessHarness::stepBy(float dt) {
    Director::getInstance()->mainLoop(dt);
    m_elapsedSeconds += dt;
    ++m_frameCount;
}

// Runs whole frames until the target is reached, so it can overshoot. With 0.25 s frames,
// advance(0.6) from zero runs 3 frames and ends at 0.75; the next call counts from there. Zero or
// negative seconds run no frame.
int HeadlessHarness::advance(double seconds) {
    assert(m_frameSeconds > 0.0f && "advance needs a positive frame time");
    const double target = m_elapsedSeconds + seconds;
    int frames = 0;
    // A frame that lands a hair short of the target through rounding counts as reaching it.
    while (m_elapsedSeconds + 1e-6 < target) {
        stepBy(m_frameSeconds);
        ++frames;
    }
    return frames;
}

void HeadlessHarness::touches(Event::Phase phase, const std::vector<TouchPoint>& points) {
    Director::getInstance()->getEventDispatcher()->dispatchTouches(phase, points);
}

void HeadlessHarness::touchBegan(int id, Vec2 point) {
    touches(Event::Phase::Began, {TouchPoint{id, point}});
}

void HeadlessHarness::touchMoved(int id, Vec2 point) {
    touches(Event::Phase::Moved, {TouchPoint{id, point}});
}

void HeadlessHarness::touchEnded(int id, Vec2 point) {
    touches(Event::Phase::Ended, {TouchPoint{id, point}});
}

void HeadlessHarness::touchCancelled(int id, Vec2 point) {
    touches(Event::Phase::Cancelled, {TouchPoint{id, point}});
}

void HeadlessHarness::tap(Vec2 point) {
    // Both phases go out with no frame between them, under id 0.
    touchBegan(0, point);
    touchEnded(0, point);
}

void HeadlessHarness::frameTouches(Event::Phase phase, const std::vector<int>& ids,
                                   const std::vector<Vec2>& framePixels) {
    View* view = Director::getInstance()->getOpenGLView();
    assert(view && "frame touches need a view");
    switch (phase) {
        case Event::Phase::Began:
            view->handleTouchesBegin(ids, framePixels);
            break;
        case Event::Phase::Moved:
            view->handleTouchesMove(ids, framePixels);
            break;
        case Event::Phase::Ended:
            view->handleTouchesEnd(ids, framePixels);
            break;
        case Event::Phase::Cancelled:
            view->handleTouchesCancel(ids, framePixels);
            break;
    }
}

void HeadlessHarness::enterBackground() {
    // Without a prior launch, the application's own singleton receives the event.
    Application* app = m_application ? m_application : Application::getInstance();
    assert(app && "no application to send the background event to");
    if (app) {
        app->enterBackground();
    }
}

void HeadlessHarness::enterForeground() {
    Application* app = m_application ? m_application : Application::getInstance();
    assert(app && "no application to send the foreground event to");
    if (app) {
        app->enterForeground();
    }
}

nlohmann::json HeadlessHarness::dumpTree() const {
    Scene* scene = Director::getInstance()->getRunningScene();
    // With no running scene the result is a JSON null.
    return scene ? dumpNode(*scene) : nlohmann::json();
}

nlohmann::json HeadlessHarness::dumpNode(const Node& node) {
    // The engine:: prefix is needed: the bare name would find this member again and recurse
    // without end.
    return engine::dumpNode(node);
}

}  // namespace engine

/*
 * Owns the engine's main-thread services and runs one scene at a time. Each `mainLoop` call runs
 * posted functions, steps the scheduler (and through it the actions), performs a pending scene
 * change, drains the autorelease pool and draws. `replaceScene` normally just stores the scene, so
 * a change happens between the scheduler step and drawing, not inside a callback. The instance is
 * made on first use by `getInstance`; other threads reach it through
 * `performInMainThreadIfRunning`, which refuses work once destruction has begun.
 */
#include "engine/app/Director.h"

#include <cassert>
#include <mutex>
#include <utility>

#include "engine/action/ActionManager.h"
#include "engine/app/View.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/EventDispatcher.h"
#include "engine/io/DecodeAhead.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

namespace {
Director* g_director = nullptr;
// Guards g_director and g_isTakingPosts against the threads that post with `performInMainThreadIfRunning`.
std::mutex g_instanceMutex;
bool g_isTakingPosts = false;

void endScene(Scene& scene) {
    scene.onExitTransitionDidStart();
    scene.onExit();
    scene.cleanup();
}
}  // namespace

// The constructor runs before the lock is taken, so posting threads are held up only while the
// finished instance is published.
Director* Director::getInstance() {
    if (!g_director) {
        auto* made = new Director();
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        g_director = made;
        g_isTakingPosts = true;
    }
    return g_director;
}

Director* Director::peekInstance() {
    return g_director;
}

// The lock is released during the delete because ending scenes may run code that posts; with the
// non-recursive mutex still held, that call would deadlock.
void Director::destroyInstance() {
    {
        // From here on posts are dropped; one already in progress has finished once the lock is held.
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        g_isTakingPosts = false;
    }
    // The ending scenes may still reach the instance through getInstance while it is deleted.
    delete g_director;
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_director = nullptr;
}

bool Director::performInMainThreadIfRunning(std::function<void()> function) {
    // Held until the function is queued, so `destroyInstance` cannot delete the director between
    // the check and the post. The queue's own mutex is taken inside this one; taking them in the
    // opposite order elsewhere could deadlock.
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_director || !g_isTakingPosts) {
        return false;
    }
    g_director->performFunctionInMainThread(std::move(function));
    return true;
}

Director::Director()
    : m_decodeAhead(std::make_unique<DecodeAhead>()),
      m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()) {
    ActionManager* actions = m_actionManager.get();
    // System priority puts the action step ahead of the nodes' own per-frame updates, so those see
    // positions already moved by this frame's actions.
    m_scheduler->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions,
                                Scheduler::kPrioritySystem);
    m_services = NodeServices{m_scheduler.get(), actions, m_eventDispatcher.get(), this, 1.0f};
    NodeServices::install(&m_services);
}

// Order matters: scenes end and autoreleased objects go while every service still exists. Then
// each service's field is nulled before the service itself is destroyed.
Director::~Director() {
    if (m_runningScene) {
        if (auto* transition = dynamic_cast<TransitionFade*>(m_runningScene.get())) {
            transition->handOver();
            if (Scene* incoming = transition->getInScene()) {
                // `handOver` leaves the incoming scene fully entered, and nothing will run it now,
                // so it needs its own exit and cleanup.
                endScene(*incoming);
            }
        }
        endScene(*m_runningScene);
        setRunningScene(RefPtr<Scene>());
    }
    m_nextScene.reset();
    m_view.reset();
    AutoreleasePool::current().drain();
    // Nodes that die from here on still find the services, but no longer the ones torn down.
    m_services.eventDispatcher = nullptr;
    m_eventDispatcher.reset();
    m_services.actionManager = nullptr;
    m_actionManager.reset();
    m_services.scheduler = nullptr;
    m_scheduler.reset();
    NodeServices::install(nullptr);
}

void Director::runWithScene(Scene* scene) {
    assert(scene && "runWithScene of null");
    assert(!m_runningScene && "runWithScene is for the first scene; use replaceScene");
    if (!scene || m_runningScene) {
        return;
    }
    setRunningScene(RefPtr<Scene>(scene));
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    assert(scene && "replaceScene of null");
    if (!scene) {
        return;
    }
    // The first scene starts at once, inside this call. Later ones wait for `mainLoop`, and a
    // second request in the same frame replaces the first.
    if (!m_runningScene) {
        runWithScene(scene);
        return;
    }
    m_nextScene = RefPtr<Scene>(scene);
}

// Needs a non-null `m_nextScene`. For example, if C is requested while a transition from A to B
// runs, the transition hands over and ends, B becomes the running scene, then B is ended and C
// entered.
void Director::switchToNextScene() {
    // Taken out before any scene code runs, so a `replaceScene` made from the `onEnter` calls
    // below is kept for the next frame.
    RefPtr<Scene> next = std::move(m_nextScene);
    if (next == m_runningScene) {
        return;
    }
    if (auto* transition = dynamic_cast<TransitionFade*>(m_runningScene.get())) {
        // The transition ends (normally, or cut short by another change): its incoming scene becomes the
        // running one, fully entered, and any further change starts from there.
        RefPtr<Scene> incoming(transition->getInScene());
        transition->handOver();
        endScene(*transition);
        setRunningScene(incoming);
        if (next == incoming) {
            return;
        }
    }
    if (dynamic_cast<TransitionFade*>(next.get())) {
        // The transition takes the running scene over as its outgoing scene in onEnter.
        next->onEnter();
        // Set only after `onEnter`, which still has to find the outgoing scene as the running one.
        // That scene is not ended here; the transition's `handOver` does it.
        setRunningScene(next);
        next->onEnterTransitionDidFinish();
        return;
    }
    if (m_runningScene) {
        endScene(*m_runningScene);
    }
    setRunningScene(next);
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

// Changes of the running scene go through here to keep the event dispatcher on the same scene, so
// the dispatcher must still exist.
void Director::setRunningScene(RefPtr<Scene> scene) {
    m_runningScene = std::move(scene);
    m_eventDispatcher->setRunningScene(m_runningScene.get());
}

void Director::pause() {
    m_isPaused = true;
}

void Director::resume() {
    m_isPaused = false;
}

void Director::stopAnimation() {
    m_isAnimating = false;
}

void Director::startAnimation() {
    m_isAnimating = true;
}

void Director::setAnimationInterval(double seconds) {
    assert(seconds > 0.0 && "animation interval must be positive");
    m_animationInterval = seconds;
}

Size Director::getWinSize() const {
    return m_view ? m_view->getDesignResolutionSize() : Size{};
}

Size Director::getWinSizeInPixels() const {
    const Size size = getWinSize();
    return m_view ? Size{size.width * m_view->getScaleX(), size.height * m_view->getScaleY()} : size;
}

Size Director::getVisibleSize() const {
    return m_view ? m_view->getVisibleSize() : Size{};
}

Vec2 Director::getVisibleOrigin() const {
    return m_view ? m_view->getVisibleOrigin() : Vec2{};
}

void Director::setOpenGLView(View* view) {
    m_view = RefPtr<View>(view);
}

void Director::setContentScaleFactor(float factor) {
    assert(factor > 0.0f && "content scale factor must be positive");
    m_services.contentScaleFactor = factor;
}

void Director::performFunctionInMainThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.push_back(std::move(function));
}

std::size_t Director::getQueuedFunctionCount() const {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_queue.size();
}

void Director::runQueuedFunctions() {
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        functions.swap(m_queue);
    }
    // Runs on the swapped-out list with the mutex free, so a function may post another; that one
    // waits for the next frame.
    for (auto& function : functions) {
        if (function) {
            function();
        }
    }
}

// While animation is stopped, nothing runs and posted functions stay queued. While merely paused,
// only the scheduler step is skipped: posts, scene changes and drawing go on.
bool Director::mainLoop(float dt) {
    assert(dt >= 0.0f && "frame time cannot be negative");
    if (!m_isAnimating) {
        return false;
    }
    runQueuedFunctions();
    if (!m_isPaused) {
        m_scheduler->update(dt);
    }
    if (m_nextScene) {
        switchToNextScene();
        // A save that failed earlier (the file locked or the disk full for a moment) is tried again here.
        KeyValueStore::retryInstanceSave();
    }
    AutoreleasePool::current().drain();
    const bool isDrawn = m_renderer && drawScene();
    ++m_totalFrames;
    return isDrawn;
}

void Director::setRenderer(Renderer* renderer) {
    m_renderer = renderer;
    m_frameGate.invalidate();
}

// The scene draws into the gate's recorder, not the real renderer; `present` then gets the
// renderer, and its result tells the caller whether the frame was drawn.
bool Director::drawScene() {
    FrameSetup setup;
    setup.clearColor = m_clearColor;
    if (m_view) {
        setup.framePixels = m_view->getFrameSize();
        setup.pointsToPixels = m_view->getPointsToFramePixelsTransform();
    }
    Renderer& recording = m_frameGate.record(setup);
    if (m_runningScene) {
        m_runningScene->visit(recording, AffineTransform::identity());
    }
    return m_frameGate.present(*m_renderer);
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/FrameGate.h"
#include "engine/scene/NodeServices.h"

namespace engine {

class ActionManager;
class DecodeAhead;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class View;

/// The engine's main loop and its services: running scene, scheduler, action manager, event dispatcher,
/// view and renderer. One instance per process, created on first use on the main thread.
///
/// One `mainLoop(dt)` step, in this order:
/// 1. the functions queued with `performFunctionInMainThread`, oldest first;
/// 2. the scheduler with `dt` (unless the engine is paused), which also steps the actions;
/// 3. the pending scene change, if any;
/// 4. the drain of the autorelease pool;
/// 5. drawing of the running scene, if a renderer is set and the frame would not look exactly like the
///    last one presented (`FrameGate`): a still picture is neither drawn nor presented again.
/// While the animation is stopped, `mainLoop` does nothing at all.
///
/// While it exists it installs its services as the `NodeServices` of every node and is their scene runner.
class Director final : public SceneRunner {
public:
    /// The instance, created on first use.
    static Director* getInstance();
    /// Ends the running scene, drains the autorelease pool and destroys the instance (tests start clean
    /// this way). Nodes still retained elsewhere must not be used with the next instance.
    static void destroyInstance();
    /// The instance if one exists, else null (never creates one). Main thread only.
    static Director* peekInstance();
    /// Queues `function` on the instance as `performFunctionInMainThread` does, from any thread, safely
    /// against `destroyInstance`. False, and `function` dropped, when there is no instance or it is being
    /// destroyed.
    static bool performInMainThreadIfRunning(std::function<void()> function);

    /// Makes `scene` (retained) the running scene at once: it enters and finishes entering. Only for the
    /// first scene.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the next scene-change point of `mainLoop` (step 3): the old scene
    /// exits and is cleaned up, the new one enters. A `TransitionFade` does the change gradually.
    /// Without a running scene it acts like `runWithScene`.
    void replaceScene(Scene* scene) override;
    /// The running scene (a transition while one runs), or null.
    Scene* getRunningScene() const override { return m_runningScene.get(); }
    /// The scene waiting for the next scene-change point, or null.
    Scene* getNextScene() const { return m_nextScene.get(); }

    /// Stops the scheduler and with it every action and scheduled callback; touches and drawing go on.
    void pause();
    /// Undoes `pause`.
    void resume();
    /// True after `pause` until `resume`.
    bool isPaused() const { return m_isPaused; }
    /// Stops the main loop: `mainLoop` does nothing until `startAnimation`.
    void stopAnimation();
    /// Lets `mainLoop` run again.
    void startAnimation();
    /// False after `stopAnimation` until `startAnimation`.
    bool isAnimating() const { return m_isAnimating; }
    /// Seconds between frames that the host aims for.
    void setAnimationInterval(double seconds);
    /// Seconds between frames (1/60 by default).
    double getAnimationInterval() const { return m_animationInterval; }
    /// Whether the host should show frame statistics.
    void setDisplayStats(bool display) { m_isDisplayingStats = display; }
    /// Whether frame statistics were asked for.
    bool isDisplayStats() const { return m_isDisplayingStats; }

    /// The window size in points: the view's design size (empty without a view).
    Size getWinSize() const override;
    /// The window size in pixels: the design size times the view's scale.
    Size getWinSizeInPixels() const;
    /// The visible part of the window, in points.
    Size getVisibleSize() const;
    /// Bottom-left corner of the visible part, in points.
    Vec2 getVisibleOrigin() const;
    /// Installs the view (retained).
    void setOpenGLView(View* view);
    /// The view, or null.
    View* getOpenGLView() const { return m_view.get(); }
    /// Texture pixels per point for content nodes (the art is drawn at this many pixels per point).
    void setContentScaleFactor(float factor);
    /// Texture pixels per point (1 by default).
    float getContentScaleFactor() const { return m_services.contentScaleFactor; }

    /// Sets the renderer used by step 5 (not owned; null turns drawing off). The next frame is drawn.
    void setRenderer(Renderer* renderer);
    /// The renderer, or null.
    Renderer* getRenderer() const { return m_renderer; }
    /// The next frame is drawn even if it looks like the last one presented: the surface lost its
    /// picture (a new context or surface) or something else drew on it.
    void invalidateFrame() { m_frameGate.invalidate(); }
    /// Colour the frame is cleared to.
    void setClearColor(Color4B color) { m_clearColor = color; }
    /// Colour the frame is cleared to (black by default).
    Color4B getClearColor() const { return m_clearColor; }

    /// The scheduler the main loop drives.
    Scheduler* getScheduler() const { return m_scheduler.get(); }
    /// The action manager, driven by the scheduler.
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    /// The dispatcher of touch events.
    EventDispatcher* getEventDispatcher() const { return m_eventDispatcher.get(); }
    /// The decoding of pictures ahead of the screens that draw them (also `DecodeAhead::current()`).
    DecodeAhead& getDecodeAhead() const { return *m_decodeAhead; }

    /// Queues `function` to run at the start of the next `mainLoop` step; callable from any thread.
    void performFunctionInMainThread(std::function<void()> function);
    /// Number of queued functions not yet run; callable from any thread.
    std::size_t getQueuedFunctionCount() const;

    /// Runs one frame of `dt` seconds (see the class comment). True when it drew a frame, which the host
    /// must present; false when the picture on the surface is still the right one.
    bool mainLoop(float dt);
    /// Number of `mainLoop` steps that ran (while animating).
    std::uint64_t getTotalFrames() const { return m_totalFrames; }

private:
    Director();
    ~Director();
    void runQueuedFunctions();
    void switchToNextScene();
    /// Makes `scene` the running scene and tells the event dispatcher.
    void setRunningScene(RefPtr<Scene> scene);
    bool drawScene();

    // First, so that it goes last: nodes that end with the director may still request pictures.
    std::unique_ptr<DecodeAhead> m_decodeAhead;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;
    NodeServices m_services;
    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    RefPtr<View> m_view;
    Renderer* m_renderer = nullptr;
    FrameGate m_frameGate;
    Color4B m_clearColor = Color4B::black();
    bool m_isPaused = false;
    bool m_isAnimating = true;
    bool m_isDisplayingStats = false;
    double m_animationInterval = 1.0 / 60.0;
    std::uint64_t m_totalFrames = 0;
    mutable std::mutex m_queueMutex;
    std::vector<std::function<void()>> m_queue;
};

}  // namespace engine

#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;

/// What the nodes of a scene ask of whoever runs the scenes (the director): the running scene, scene
/// changes and the window's size.
class SceneRunner {
public:
    /// The running scene (a transition while one runs), or null.
    virtual Scene* getRunningScene() const = 0;
    /// Replaces the running scene at the next scene-change point.
    virtual void replaceScene(Scene* scene) = 0;
    /// The window size in points.
    virtual Size getWinSize() const = 0;

protected:
    ~SceneRunner() = default;
};

/// The services that nodes use: scheduler, action manager, event dispatcher, the scene runner and the
/// art's scale. The director owns them and installs them while it exists, so that scene, action and input
/// code reach them without knowing the director. A field is null once the director has torn that service
/// down.
struct NodeServices {
    /// Steps the nodes' scheduled callbacks (not owned).
    Scheduler* scheduler = nullptr;
    /// Steps the nodes' actions (not owned).
    ActionManager* actionManager = nullptr;
    /// Holds the nodes' touch listeners (not owned).
    EventDispatcher* eventDispatcher = nullptr;
    /// Runs the scenes (not owned).
    SceneRunner* sceneRunner = nullptr;
    /// Texture pixels per point for content nodes; kept here because every sprite reads it.
    float contentScaleFactor = 1.0f;

    /// The installed services, or null while there are none. Main thread only.
    static const NodeServices* current() { return s_current; }
    /// The installed scene runner; without a director one with no scene and an empty window.
    static SceneRunner& runner();
    /// The installed content scale factor, 1 without a director.
    static float getContentScaleFactor() { return s_current ? s_current->contentScaleFactor : 1.0f; }
    /// Installs `services` (not owned; they must stay valid until replaced), or removes them with null.
    static void install(const NodeServices* services) { s_current = services; }

private:
    static inline const NodeServices* s_current = nullptr;
};

}  // namespace engine

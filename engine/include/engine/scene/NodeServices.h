#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;

/// What the nodes of a scene ask of whoever runs the scenes (the director): the running scene, scene
/// changes, the window's size and the art's scale.
class SceneRunner {
public:
    /// The running scene (a transition while one runs), or null.
    virtual Scene* getRunningScene() const = 0;
    /// Replaces the running scene at the next scene-change point.
    virtual void replaceScene(Scene* scene) = 0;
    /// The window size in points.
    virtual Size getWinSize() const = 0;
    /// Texture pixels per point for content nodes.
    virtual float getContentScaleFactor() const = 0;

protected:
    ~SceneRunner() = default;
};

/// The services that nodes use: scheduler, action manager, event dispatcher and the scene runner. The
/// director owns them and installs them while it exists, so that scene, action and input code reach them
/// without knowing the director. A field is null once the director has torn that service down.
struct NodeServices {
    Scheduler* scheduler = nullptr;
    ActionManager* actionManager = nullptr;
    EventDispatcher* eventDispatcher = nullptr;
    SceneRunner* sceneRunner = nullptr;

    /// The installed services, or null while there are none. Main thread only.
    static const NodeServices* current() { return s_current; }
    /// The installed scene runner; without a director one with no scene, an empty window and a scale of 1.
    static SceneRunner& runner();
    /// Installs `services` (not owned; they must stay valid until replaced), or removes them with null.
    static void install(const NodeServices* services) { s_current = services; }

private:
    static inline const NodeServices* s_current = nullptr;
};

}  // namespace engine

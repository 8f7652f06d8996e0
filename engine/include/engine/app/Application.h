#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {

/// Base of the game's application object; the engine calls it at four moments. Exactly one exists: the
/// constructor registers it as the instance and the destructor unregisters it. Not owned by the engine.
class Application {
public:
    /// Registers this object as the application.
    Application();
    /// Unregisters it.
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The registered application, or null.
    static Application* getInstance();

    /// Called before the drawing surface exists; set the context attributes with `View::setGLContextAttrs`.
    virtual void initGLContextAttrs();
    /// Called once when launching has finished: configure the view, load, run the first scene.
    /// False aborts the launch.
    virtual bool applicationDidFinishLaunching() = 0;
    /// Called when the app goes to the background.
    virtual void applicationDidEnterBackground() = 0;
    /// Called when the app comes back to the foreground.
    virtual void applicationWillEnterForeground() = 0;

    /// Host entry: asks for the context attributes, installs a view of `framePixels` named `viewName` if
    /// the director has none, then calls `applicationDidFinishLaunching` and returns its result.
    bool launch(Size framePixels, const std::string& viewName = "Zentrova");
    /// Host entry for the app going to the background.
    void enterBackground();
    /// Host entry for the app returning to the foreground.
    void enterForeground();
};

}  // namespace engine

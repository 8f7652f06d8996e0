#pragma once

#include "engine/app/Application.h"
#include "engine/base/Geometry.h"

/// The game's one application object: start-up (view, design resolution, search paths, preloads, first
/// screen) and the background and foreground handling that keeps a running game paused behind its
/// pause menu while the app is hidden.
class GameApplication : public engine::Application {
public:
    /// Name of the view created when the host has installed none.
    static constexpr const char* kViewName = "OSTREL Game";
    /// Frame of that view, in pixels (the art's reference portrait).
    static constexpr engine::Size kFallbackFramePixels{640.0f, 960.0f};

    GameApplication() = default;
    ~GameApplication() override = default;

    /// Configures the view, the search paths and the preloads and runs the title screen. False only when
    /// the title screen cannot be made: a missing sound or sheet is left to the engine's loaders.
    bool applicationDidFinishLaunching() override;
    /// Pauses a running game with its pause menu, then the engine and its animation loop.
    void applicationDidEnterBackground() override;
    /// Resumes the engine unless a running game waits behind its pause menu; restarts the animation loop.
    void applicationWillEnterForeground() override;
    /// Asks for 8-bit red, green, blue and alpha, 24-bit depth and 8-bit stencil.
    void initGLContextAttrs() override;
};

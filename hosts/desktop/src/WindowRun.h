#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CommandLine.h"
#include "WindowInput.h"
#include "engine/base/Geometry.h"

union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_WindowEvent;

namespace desktop {

class FrameRenderer;
class RunLoop;

/// Starts SDL's video and opens a renderer of `options.renderer` drawing into a window, shown at the
/// frame's own size scaled down to fit the screen; null with `error` set when there is none.
std::unique_ptr<FrameRenderer> openWindowRenderer(const HostOptions& options, std::string& error);

/// Runs a loop in a window: real-time frames paced to the loop's frame length (whole frames when the run
/// steps them), each drawn and shown; the mouse as fingers, the keys (quit, background, foreground,
/// screenshot, physics debug drawing, skipping a stand-in video) and the window's own events.
class WindowRun {
public:
    /// A run of `loop` in `renderer`'s window, on a device frame of `framePixels`; both are not owned and
    /// must outlive the run.
    WindowRun(RunLoop& loop, const FrameRenderer& renderer, engine::Size framePixels);
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    /// Runs until a quit, the frame limit or the end of the run; returns the process exit code.
    int run();

private:
    /// Sleeps until `deadline` (performance counter ticks) or until quitting, handling the window's
    /// events as they come.
    void waitUntil(std::uint64_t deadline);
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleKey(const SDL_KeyboardEvent& key);
    /// Injects the mouse's fingers of one event (nothing without any).
    void injectTouches(const std::optional<WindowTouches>& touches);
    engine::Vec2 windowToFramePixels(int x, int y) const;
    void setBackground(bool isBackground);
    void skipAdWithKey();

    RunLoop& m_loop;
    const FrameRenderer& m_renderer;
    engine::Size m_framePixels;
    WindowInput m_windowInput;  // the mouse as fingers
};

}  // namespace desktop

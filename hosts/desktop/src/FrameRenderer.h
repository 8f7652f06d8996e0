#pragma once

#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

struct SDL_Window;

namespace desktop {

/// Which drawing backend `--renderer` picked.
enum class RendererKind { Software, Gles };

/// What the host draws its frames with: a renderer that can hand back its last frame, shown in a
/// window or kept offscreen. The frame is drawn at the art's resolution and, in a window, scaled to fit.
class FrameRenderer : public engine::Renderer {
public:
    /// The last frame, rows from the top; empty before any.
    virtual engine::Image readPixels() const = 0;
    /// True when the last frame could not be drawn.
    virtual bool hasFailed() const = 0;
    /// The window, or null offscreen.
    virtual SDL_Window* getWindow() const = 0;
    /// Width of the frame in pixels (the art's, not the window's).
    virtual int getFrameWidth() const = 0;
    /// Height of the frame in pixels.
    virtual int getFrameHeight() const = 0;
};

/// The kind `--renderer` names ("gles" or anything else: software).
inline RendererKind rendererKindNamed(const std::string& name) {
    return name == "gles" ? RendererKind::Gles : RendererKind::Software;
}

/// A renderer of `kind` drawing offscreen; null with `error` set on failure.
std::unique_ptr<FrameRenderer> createOffscreenRenderer(RendererKind kind, std::string& error);
/// A renderer of `kind` drawing into a new window of that size (SDL's video must be initialised); null
/// with `error` set on failure (for GL ES: this machine gives no GL ES 2 context in a window).
std::unique_ptr<FrameRenderer> createWindowRenderer(RendererKind kind, const std::string& title, int width,
                                                    int height, std::string& error);

}  // namespace desktop

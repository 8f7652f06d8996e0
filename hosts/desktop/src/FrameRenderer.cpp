/*
 * Puts the SDL and GL ES 2 backends behind the one `FrameRenderer` interface, for drawing in a
 * window or offscreen. The two factory functions at the end pick the class; on failure they return
 * null and leave a message in `error`. A frame runs from `beginFrame` through `drawTriangles`
 * calls to `endFrame`. The GL classes also own the context they draw with, so their destructors
 * release the GL renderer first. The window version scales the frame to fit, while the headless
 * version resizes its surface to the frame.
 */
#include "FrameRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/app/View.h"
#include "engine/render/gles/EglContext.h"
#include "engine/render/gles/GlesRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"

namespace desktop {
namespace {

// The SDL backend as it is.
class SoftwareFrameRenderer : public FrameRenderer {
public:
    explicit SoftwareFrameRenderer(std::unique_ptr<engine::SdlRenderer> renderer)
        : m_renderer(std::move(renderer)) {}

    void beginFrame(const engine::FrameSetup& setup) override { m_renderer->beginFrame(setup); }
    void endFrame() override { m_renderer->endFrame(); }
    void drawTriangles(const engine::Texture* texture, const engine::Vertex* vertices,
                       std::size_t vertexCount, const std::uint16_t* indices,
                       std::size_t indexCount) override {
        m_renderer->drawTriangles(texture, vertices, vertexCount, indices, indexCount);
    }
    engine::Image readPixels() const override { return m_renderer->readPixels(); }
    bool hasFailed() const override { return m_renderer->hasFailed(); }
    SDL_Window* getWindow() const override { return m_renderer->getWindow(); }
    int getFrameWidth() const override { return m_renderer->getFrameWidth(); }
    int getFrameHeight() const override { return m_renderer->getFrameHeight(); }

private:
    std::unique_ptr<engine::SdlRenderer> m_renderer;
};

// GL ES 2 with no display: an EGL pbuffer of the frame's size.
class HeadlessGlesFrameRenderer : public FrameRenderer {
public:
    HeadlessGlesFrameRenderer(std::unique_ptr<engine::EglContext> context,
                              std::unique_ptr<engine::GlesRenderer> renderer)
        : m_context(std::move(context)), m_renderer(std::move(renderer)) {}
    ~HeadlessGlesFrameRenderer() override {
        m_renderer.reset();  // its GL objects go while the context is current
    }

    // Resizes the surface to the frame before drawing. If that fails, the draw and end calls of
    // this frame do nothing and `hasFailed` reports it; the next `beginFrame` tries afresh.
    void beginFrame(const engine::FrameSetup& setup) override {
        // Rounded, because a float size slightly below a whole number, such as 1079.99, would lose
        // a pixel if it were cut off.
        const int width = static_cast<int>(std::lround(setup.framePixels.width));
        const int height = static_cast<int>(std::lround(setup.framePixels.height));
        m_hasFailed = !m_context->resize(width, height);
        if (!m_hasFailed) {
            m_renderer->beginFrame(setup);
        }
    }
    void endFrame() override {
        if (!m_hasFailed) {
            m_renderer->endFrame();
        }
    }
    void drawTriangles(const engine::Texture* texture, const engine::Vertex* vertices,
                       std::size_t vertexCount, const std::uint16_t* indices,
                       std::size_t indexCount) override {
        if (!m_hasFailed) {
            m_renderer->drawTriangles(texture, vertices, vertexCount, indices, indexCount);
        }
    }
    engine::Image readPixels() const override { return m_renderer->readPixels(); }
    bool hasFailed() const override { return m_hasFailed; }
    // There is no window in this mode, so callers must expect null.
    SDL_Window* getWindow() const override { return nullptr; }
    int getFrameWidth() const override { return m_context->getWidth(); }
    int getFrameHeight() const override { return m_context->getHeight(); }

private:
    std::unique_ptr<engine::EglContext> m_context;
    std::unique_ptr<engine::GlesRenderer> m_renderer;
    bool m_hasFailed = false;
};

// GL ES 2 in a window SDL made: the frame is drawn straight into the window, scaled to fit it.
class WindowGlesFrameRenderer : public FrameRenderer {
public:
    WindowGlesFrameRenderer(SDL_Window* window, SDL_GLContext context,
                            std::unique_ptr<engine::GlesRenderer> renderer)
        : m_window(window), m_context(context), m_renderer(std::move(renderer)) {}
    ~WindowGlesFrameRenderer() override {
        // The order is fixed: GL objects need their context to be released, and the context
        // belongs to the window.
        m_renderer.reset();
        SDL_GL_DeleteContext(m_context);
        SDL_DestroyWindow(m_window);
    }

    // Draws the frame through an extra scale and offset, so that the stored frame size stays the
    // game's own while the picture fills as much of the window as its shape allows.
    void beginFrame(const engine::FrameSetup& setup) override {
        m_frameWidth = static_cast<int>(std::lround(setup.framePixels.width));
        m_frameHeight = static_cast<int>(std::lround(setup.framePixels.height));
        int width = 0;
        int height = 0;
        // Asks for the size in pixels, which on a high-density display can be larger than the
        // window's size in points. It is read for each frame, so a resized window is followed.
        SDL_GL_GetDrawableSize(m_window, &width, &height);
        // Fit the frame inside the window, keeping its aspect ratio, centred.
        const float scale = std::min(static_cast<float>(width) / static_cast<float>(m_frameWidth),
                                     static_cast<float>(height) / static_cast<float>(m_frameHeight));
        // For a 720x1280 frame in a 1440x1280 window the ratios are 2 and 1, so the scale is 1.
        // That leaves `tx` at (1440 - 720) * 0.5 = 360 and `ty` at 0, a bar on the left and on the
        // right.
        engine::AffineTransform fit;
        fit.a = scale;
        fit.d = scale;
        fit.tx = (static_cast<float>(width) - static_cast<float>(m_frameWidth) * scale) * 0.5f;
        fit.ty = (static_cast<float>(height) - static_cast<float>(m_frameHeight) * scale) * 0.5f;
        // The caller's setup stays untouched. The copy takes the whole window as its target, and
        // the fit is joined to the points-to-pixels transform, so the triangles themselves need no
        // change.
        engine::FrameSetup shown = setup;
        shown.framePixels = engine::Size(static_cast<float>(width), static_cast<float>(height));
        shown.pointsToPixels = setup.pointsToPixels.concat(fit);
        m_renderer->beginFrame(shown);
    }
    void endFrame() override {
        m_renderer->endFrame();
        // After the swap the back buffer's content is undefined, so pixels have to be read before
        // this call.
        SDL_GL_SwapWindow(m_window);
    }
    void drawTriangles(const engine::Texture* texture, const engine::Vertex* vertices,
                       std::size_t vertexCount, const std::uint16_t* indices,
                       std::size_t indexCount) override {
        m_renderer->drawTriangles(texture, vertices, vertexCount, indices, indexCount);
    }
    // The window's picture, as it was drawn (before the swap shows it).
    engine::Image readPixels() const override { return m_renderer->readPixels(); }
    bool hasFailed() const override { return false; }
    SDL_Window* getWindow() const override { return m_window; }
    // The size of the frame as asked for, not of the window it is scaled into.
    int getFrameWidth() const override { return m_frameWidth; }
    int getFrameHeight() const override { return m_frameHeight; }

private:
    SDL_Window* m_window;
    SDL_GLContext m_context;
    std::unique_ptr<engine::GlesRenderer> m_renderer;
    // One rather than zero, so that the size is never empty before the first `beginFrame`.
    int m_frameWidth = 1;
    int m_frameHeight = 1;
};

// Builds window, context and GL renderer in turn. Until the last line nothing owns the window and
// the context, so each early return has to release by hand what exists by then.
std::unique_ptr<FrameRenderer> createGlesWindow(const std::string& title, int width, int height,
                                                std::string& error) {
    const engine::GLContextAttrs attrs = engine::View::getGLContextAttrs();
    // SDL reads these attributes when it creates the window and the context, so they must all be
    // set before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
    // One null check covers both failures: without a window no context is tried.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        // The SDL error is read before the window is destroyed, since further SDL calls may
        // replace it.
        error = std::string("no GL ES 2 context in a window on this machine (") + SDL_GetError() +
                "); --renderer software draws without one";
        if (window) {
            SDL_DestroyWindow(window);
        }
        return nullptr;
    }
    // Swaps wait for the display's refresh. The setting applies to the current context, which
    // `SDL_GL_CreateContext` has just made current.
    SDL_GL_SetSwapInterval(1);
    std::unique_ptr<engine::GlesRenderer> renderer = engine::GlesRenderer::create(error);
    if (!renderer) {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // From here on the returned object owns the window and the context and frees them in its
    // destructor.
    return std::make_unique<WindowGlesFrameRenderer>(window, context, std::move(renderer));
}

}  // namespace

// Any kind other than `Software` is given GL ES here, whereas `createWindowRenderer` gives the SDL
// backend to any kind other than `Gles`.
std::unique_ptr<FrameRenderer> createOffscreenRenderer(RendererKind kind, std::string& error) {
    if (kind == RendererKind::Software) {
        std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(error);
        return renderer ? std::make_unique<SoftwareFrameRenderer>(std::move(renderer)) : nullptr;
    }
    // A 1x1 surface is enough to obtain a context; `beginFrame` resizes it to the real frame.
    std::unique_ptr<engine::EglContext> context =
        engine::EglContext::create(1, 1, engine::View::getGLContextAttrs(), error);
    if (!context) {
        // The text already in `error` is kept inside the new message, so the cause is not lost.
        error = "no headless GL ES 2 context (" + error + "); --renderer software draws without one";
        return nullptr;
    }
    std::unique_ptr<engine::GlesRenderer> renderer = engine::GlesRenderer::create(error);
    // `error` was handed to `create`, and the context is released by its `unique_ptr` on return.
    if (!renderer) {
        return nullptr;
    }
    return std::make_unique<HeadlessGlesFrameRenderer>(std::move(context), std::move(renderer));
}

std::unique_ptr<FrameRenderer> createWindowRenderer(RendererKind kind, const std::string& title, int width,
                                                    int height, std::string& error) {
    // The GL path makes its own SDL window, while the SDL backend below creates and keeps its
    // window itself.
    if (kind == RendererKind::Gles) {
        return createGlesWindow(title, width, height, error);
    }
    std::unique_ptr<engine::SdlRenderer> renderer =
        engine::SdlRenderer::createWindow(title, width, height, error);
    return renderer ? std::make_unique<SoftwareFrameRenderer>(std::move(renderer)) : nullptr;
}

}  // namespace desktop

#pragma once

#include <memory>
#include <string>

#include "engine/render/GLContextAttrs.h"

namespace engine {

/// A GL ES 2 context with no display, for headless drawing and tests: Mesa's surfaceless EGL platform
/// and a pbuffer of the frame's size as the drawing target. Desktop only (on a phone the app's GL view
/// owns the context).
class EglContext {
public:
    /// A context with a `width` × `height` pbuffer, current on the calling thread, on the configuration
    /// `chooseContextConfig` picks for `attrs` (the asked bits, else a fallback). Null with `error` set
    /// when EGL cannot make one.
    static std::unique_ptr<EglContext> create(int width, int height, const GLContextAttrs& attrs,
                                              std::string& error);
    /// Releases and destroys the surface and the context.
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    /// Makes the context current on the calling thread; false when EGL refuses.
    bool makeCurrent();
    /// Leaves the calling thread without a current context.
    void releaseCurrent();
    /// Gives the pbuffer a new size (the context stays); false when EGL refuses.
    bool resize(int width, int height);
    /// Width of the pbuffer in pixels.
    int getWidth() const { return m_width; }
    /// Height of the pbuffer in pixels.
    int getHeight() const { return m_height; }
    /// The bits of the configuration the context was made on.
    const GLContextAttrs& getConfigAttrs() const { return m_configAttrs; }

private:
    EglContext() = default;
    bool makeSurface(int width, int height);

    void* m_display = nullptr;
    void* m_config = nullptr;
    void* m_context = nullptr;
    void* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
    GLContextAttrs m_configAttrs;
};

}  // namespace engine

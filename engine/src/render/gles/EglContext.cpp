/*
 * Sets up an offscreen GL ES 2 context that draws into an EGL pbuffer, so no window is involved.
 * `create` goes from display to configuration to context to pbuffer, then makes the context
 * current, and stops at the first failure with `error` set. The handles are stored in the object
 * as they are made, so the destructor can free whatever a half-finished `create` had reached.
 * `resize` swaps the pbuffer under the same context, so GL objects such as textures survive it.
 */
#include "engine/render/gles/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <vector>

namespace engine {
namespace {

// eglGetError also resets the thread's error, so this must run before any other EGL call. A
// mismatch in eglCreateContext reads "eglCreateContext failed (EGL error 0x3009)".
std::string eglFailure(const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04x)", what,
                  static_cast<unsigned>(eglGetError()));
    return text;
}

// The surfaceless platform needs no display server; plain eglGetDisplay is the fallback.
EGLDisplay headlessDisplay() {
    // Asked without a display, EGL lists its client extensions, or returns null if it has no such
    // list; a std::string must not be built from null.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    const std::string known = extensions ? extensions : "";
    if (known.find("EGL_MESA_platform_surfaceless") != std::string::npos) {
        const auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

int attribute(EGLDisplay display, EGLConfig config, EGLint name) {
    // Stays 0 when the query fails, so an unreadable attribute counts as absent.
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

// Every GL ES 2 configuration with pbuffers, in EGL's order, then the one `chooseContextConfig` picks.
EGLConfig chooseConfig(EGLDisplay display, const GLContextAttrs& attrs, GLContextAttrs& chosenAttrs) {
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                             EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count < 1) {
        return nullptr;
    }
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    if (!eglChooseConfig(display, wanted, configs.data(), count, &count)) {
        return nullptr;
    }
    // The second call writes back how many configurations it really returned. Trimming to that
    // keeps `configs` and `available` parallel, so that the one chosen index fits both.
    configs.resize(static_cast<std::size_t>(count));
    std::vector<GLContextAttrs> available;
    for (EGLConfig config : configs) {
        available.push_back(
            {attribute(display, config, EGL_RED_SIZE), attribute(display, config, EGL_GREEN_SIZE),
             attribute(display, config, EGL_BLUE_SIZE), attribute(display, config, EGL_ALPHA_SIZE),
             attribute(display, config, EGL_DEPTH_SIZE), attribute(display, config, EGL_STENCIL_SIZE)});
    }
    const int chosen = chooseContextConfig(available, attrs);
    if (chosen < 0) {
        return nullptr;
    }
    chosenAttrs = available[static_cast<std::size_t>(chosen)];
    return configs[static_cast<std::size_t>(chosen)];
}

}  // namespace

std::unique_ptr<EglContext> EglContext::create(int width, int height, const GLContextAttrs& attrs,
                                               std::string& error) {
    std::unique_ptr<EglContext> made(new EglContext());
    EGLDisplay display = headlessDisplay();
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        error = eglFailure("EGL display");
        return nullptr;
    }
    made->m_display = display;
    EGLConfig config = chooseConfig(display, attrs, made->m_configAttrs);
    if (!config) {
        error = "EGL has no GL ES 2 configuration with pbuffers and at least RGB 565";
        return nullptr;
    }
    made->m_config = config;
    // eglCreateContext makes a context for whichever API is bound to the thread, so this comes
    // first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    made->m_context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (made->m_context == EGL_NO_CONTEXT) {
        error = eglFailure("eglCreateContext");
        return nullptr;
    }
    if (!made->makeSurface(width, height) || !made->makeCurrent()) {
        error = eglFailure("pbuffer surface");
        return nullptr;
    }
    return made;
}

EglContext::~EglContext() {
    if (!m_display) {
        return;
    }
    // EGL only marks a surface or context for deletion while it is current; letting go first
    // allows both to be freed here.
    releaseCurrent();
    if (m_surface) {
        eglDestroySurface(m_display, m_surface);
    }
    if (m_context) {
        eglDestroyContext(m_display, m_context);
    }
    // The display is shared by every context of the process and stays initialised.
}

bool EglContext::makeSurface(int width, int height) {
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(m_display, m_config, attributes);
    if (surface == EGL_NO_SURFACE) {
        return false;
    }
    // The old pbuffer goes only once the new one exists, so a failed creation leaves surface and
    // size as they were. If the old one is still current, EGL keeps it alive until `makeCurrent`
    // binds its successor.
    if (m_surface) {
        eglDestroySurface(m_display, m_surface);
    }
    m_surface = surface;
    m_width = width;
    m_height = height;
    return true;
}

bool EglContext::makeCurrent() {
    return eglMakeCurrent(m_display, m_surface, m_surface, m_context) == EGL_TRUE;
}

void EglContext::releaseCurrent() {
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool EglContext::resize(int width, int height) {
    if (width == m_width && height == m_height) {
        return true;
    }
    return makeSurface(width, height) && makeCurrent();
}

}  // namespace engine

/* Mesa's software GL alone, no code of ours: a 64x1 quad whose fragment shader colours each pixel by
   floor(x) for x from 0 to 2 across it, as the GLES renderer's shader takes the nearest texel. Prints the
   first pixel where floor(x) is 1, at x = 1 pixel 32:
     cc GlesFloorAcrossCpus.c -lEGL -lGLESv2 && ./a.out
     x86_64 (Debian 12's Mesa 22.3.6):        llvmpipe (LLVM 15.0.6, 256 bits): floor(x) is 1 from pixel 32
     arm64 (the same Mesa, qemu-user):        llvmpipe (LLVM 15.0.6, 128 bits): floor(x) is 1 from pixel 32
     armhf (the same Mesa, qemu-user):        llvmpipe (LLVM 15.0.6, 128 bits): floor(x) is 1 from pixel 21
     armhf with GALLIUM_DRIVER=softpipe:      softpipe: floor(x) is 1 from pixel 32
   llvmpipe's code for 32-bit ARM, run by qemu-arm, takes floor(x) as 1 from about x = 0.66, so the
   GLES renderer's triangles that take the nearest texel sample the next one; softpipe, which does not
   compile shaders, draws what x86-64 draws. */
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <stdio.h>
static const char* vertexShader =
    "attribute vec2 p; varying float x;"
    "void main() { x = p.x + 1.0; gl_Position = vec4(p, 0.0, 1.0); }";
static const char* fragmentShader =
    "precision highp float; varying float x;"
    "void main() { gl_FragColor = vec4(floor(x) * 0.75, 0.0, 0.0, 1.0); }";
static GLuint shader(GLenum kind, const char* text) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &text, 0);
    glCompileShader(s);
    return s;
}
int main(void) {
    PFNEGLGETPLATFORMDISPLAYEXTPROC getDisplay =
        (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
    EGLDisplay d = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, 0);
    eglInitialize(d, 0, 0);
    const EGLint wanted[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_RED_SIZE, 8,
        EGL_NONE};
    EGLConfig config;
    EGLint count;
    eglChooseConfig(d, wanted, &config, 1, &count);
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext c = eglCreateContext(d, config, EGL_NO_CONTEXT, version);
    const EGLint size[] = {EGL_WIDTH, 64, EGL_HEIGHT, 1, EGL_NONE};
    EGLSurface s = eglCreatePbufferSurface(d, config, size);
    eglMakeCurrent(d, s, s, c);
    GLuint program = glCreateProgram();
    glAttachShader(program, shader(GL_VERTEX_SHADER, vertexShader));
    glAttachShader(program, shader(GL_FRAGMENT_SHADER, fragmentShader));
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    glUseProgram(program);
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    unsigned char row[64 * 4];
    glReadPixels(0, 0, 64, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
    int first = 0;
    while (first < 64 && row[first * 4] < 128)
        ++first;
    printf("%s: floor(x) is 1 from pixel %d\n", (const char*)glGetString(GL_RENDERER), first);
    return 0;
}

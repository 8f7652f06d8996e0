package com.zentrova.game.test;

/**
 * Test-only natives (library zentrova_jni_gl_hooks): a headless EGL pbuffer context made current on the
 * calling Java thread, standing in for a GL view's, the running screen drawn by the desktop's software
 * renderer for comparison, and checks of the frames the library chose not to draw.
 */
final class GlHooks {
    private GlHooks() {}

    static void load() {
        System.load(System.getProperty("zentrova.glhooks"));
    }

    /** Makes a `width` × `height` context with the given bits current; "" on success, else why not. */
    static native String makeContext(int width, int height, int[] attributes);
    /** Destroys the context, as a lost surface takes it. */
    static native void dropContext();
    /** Ends the frame drawn into the context, as a GL view's buffer swap does. */
    static native void endFrame();
    /** The running screen drawn by the software renderer in the view's frame, RGBA rows from the top. */
    static native byte[] softwareFrame();
    /**
     * Bytes of the picture on the surface that differ from the frame a view drawing every frame would show
     * now (the running screen drawn again through the library's GL renderer, which then holds it); -1
     * without a GL renderer.
     */
    static native long bytesUnlikeContinuous();
    /** glDrawElements calls of the last frame the library's GL renderer finished; -1 without one. */
    static native int lastFrameDrawCalls();
    /**
     * One line of what a stage could leave behind: the GL renderer's uploaded textures and buffers, the
     * texture and sprite-frame caches' sizes, malloc's bytes in use and taken from the system, and each malloc
     * arena's size.
     */
    static native String memoryReport();
    /** Turns the library's decoding of pictures ahead on worker threads on or off. */
    static native void setDecodeAhead(boolean isOn);
}

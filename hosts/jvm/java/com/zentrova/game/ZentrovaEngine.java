package com.zentrova.game;

/**
 * What an Android app's game view does with the native library: load it (which creates the game's
 * application object), start the engine on a surface of a given size, ask for the GL context attributes,
 * pass on the GL view's surface-created, surface-changed and draw-frame calls (on the GL thread, with
 * the view's context current), deliver touches, and pass on background and foreground. The node-tree,
 * log and frame reads are for tests.
 */
public final class ZentrovaEngine {
    /** Touch phases, in the order the engine numbers them. */
    public static final int TOUCH_BEGAN = 0;
    public static final int TOUCH_MOVED = 1;
    public static final int TOUCH_ENDED = 2;
    public static final int TOUCH_CANCELLED = 3;

    private ZentrovaEngine() {}

    /** Loads the native library from java.library.path (or the path in the "zentrova.library" property). */
    public static void load() {
        String path = System.getProperty("zentrova.library");
        if (path != null) {
            System.load(path);
        } else {
            System.loadLibrary("zentrova_jni");
        }
    }

    public static native boolean nativeStart(int frameWidth, int frameHeight, String assetDir, String dataDir,
                                             String language);
    public static native void nativeStep(float seconds);
    /** The GL configurations to try, best first: red, green, blue, alpha, depth and stencil bits of each. */
    public static native int[] nativeContextAttributes();
    /** A GL ES 2 context is current, new or made again after a loss; false when it cannot be drawn with. */
    public static native boolean nativeSurfaceCreated();
    /** The surface is new or has a new size: the next frame is drawn whatever it looks like. */
    public static native void nativeSurfaceChanged(int width, int height);
    /**
     * Runs one frame of `seconds` and draws it into the current context when it looks different from
     * the frame on the surface (or the surface was created or changed since). True when it drew: the
     * view presents the frame; false when the picture on the surface is still the right one.
     */
    public static native boolean nativeDrawFrame(float seconds);
    /** The last frame drawn, RGBA rows from the top; null without a GL surface. */
    public static native byte[] nativeReadPixels();
    public static native void nativeTouches(int phase, int[] ids, float[] xs, float[] ys);
    public static native void nativeBackground();
    public static native void nativeForeground();
    public static native String nativeTree();
    public static native String nativeLog();
    public static native void nativeShutdown();
}

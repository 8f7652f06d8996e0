package com.zentrova.game;

/**
 * What an Android app's game view does with the native library: load it (which creates the game's
 * application object), start the engine on a surface of a given size, step frames, deliver touches,
 * and pass on background and foreground. The node-tree read is for tests.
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
    public static native void nativeTouches(int phase, int[] ids, float[] xs, float[] ys);
    public static native void nativeBackground();
    public static native void nativeForeground();
    public static native String nativeTree();
    public static native String nativeLog();
    public static native void nativeShutdown();
}

package com.zentrova.game.test;

/** Test-only natives (library zentrova_jni_hooks) that reach into the game the JNI library runs. */
final class NativeHooks {
    private NativeHooks() {}

    static void load() {
        System.load(System.getProperty("zentrova.hooks"));
    }

    /** Calls each of the game's host operations once; returns what getNeedToDisplayAd() answered. */
    static native boolean callEveryHostOperation();
    /** Plays `file` through the engine's audio engine and stops it by the id it got; returns that id. */
    static native int playAndStopEffect(String file);
    /** Hands `text` to the game's share operation as UTF-8. */
    static native void launchTwitter(String text);
    /** Frame-pixel centre of the first shown sprite of that frame name, or null. */
    static native float[] framePointOfFrame(String frame);
    /** Frame-pixel centre of the first shown label with that text, or null. */
    static native float[] framePointOfText(String text);
    /** Plans an optimal play of `stage`; answers "optimal N" or the reason it cannot. */
    static native String startAutoplay(int stage);
    /** Advances the plan by one frame; the touches to deliver now as (phase, id, x, y) quadruples. */
    static native float[] autoplayFrame();
    /** 0 waiting, 1 playing, 2 cleared, 3 failed; -1 without a plan. */
    static native int autoplayState();
}

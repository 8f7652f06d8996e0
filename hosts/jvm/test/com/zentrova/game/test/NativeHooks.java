package com.zentrova.game.test;

/** Test-only natives that call the game's host operations directly (library zentrova_jni_hooks). */
final class NativeHooks {
    private NativeHooks() {}

    static void load() {
        System.load(System.getProperty("zentrova.hooks"));
    }

    /** Calls each of the game's host operations once; returns what getNeedToDisplayAd() answered. */
    static native boolean callEveryHostOperation();
    /** Hands `text` to the game's share operation as UTF-8. */
    static native void launchTwitter(String text);
}

package com.zentrova.game;

import java.util.concurrent.atomic.AtomicInteger;

/**
 * The rewarded-video activity as the native library sees it: two static queries the game calls, and
 * three native methods through which the host reports back (from any thread).
 */
public final class VideoAdActivity {
    private static volatile boolean videoAvailable = false;
    private static volatile boolean acceptShow = true;
    private static final AtomicInteger showRequests = new AtomicInteger();

    private VideoAdActivity() {}

    /** Whether the next getIsVideoAvailable() answers true. */
    public static void setVideoAvailable(boolean available) { videoAvailable = available; }
    /** Whether the next showAdVideo() starts a video. */
    public static void setAcceptShow(boolean accept) { acceptShow = accept; }
    /** Number of showAdVideo() calls so far. */
    public static int showRequests() { return showRequests.get(); }

    public static boolean showAdVideo() {
        showRequests.incrementAndGet();
        return acceptShow;
    }

    public static boolean getIsVideoAvailable() { return videoAvailable; }

    public static native void reportVideoAdAvailable();
    public static native void didVideoAdShowFinish(boolean succeeded);
    public static native void reportVideoAdClosed();
}

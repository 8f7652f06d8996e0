package com.zentrova.game;

import java.util.ArrayList;
import java.util.List;

/**
 * The host activity class as the native library sees it: twelve static methods the game calls for
 * sharing, review, advertisements, rankings and analytics. This host records every call with its
 * arguments so that tests can check what the game asked for.
 */
public final class AppActivity {
    private static final List<String> calls = new ArrayList<>();

    private AppActivity() {}

    private static synchronized void record(String call) {
        calls.add(call);
    }

    /** Every call so far, oldest first, as "name(arg, ...)". */
    public static synchronized List<String> calls() {
        return new ArrayList<>(calls);
    }

    /** Forgets the recorded calls. */
    public static synchronized void clearCalls() {
        calls.clear();
    }

    public static void launchTwitter(String text) { record("launchTwitter(" + text + ")"); }
    public static void launchTwitterWithImage(String text, String image) {
        record("launchTwitterWithImage(" + text + ", " + image + ")");
    }
    public static void launchReview() { record("launchReview()"); }
    public static void showIconAd(int kind) { record("showIconAd(" + kind + ")"); }
    public static void showAdSplash(int kind) { record("showAdSplash(" + kind + ")"); }
    public static void showAdSplashEnding(int kind) { record("showAdSplashEnding(" + kind + ")"); }
    public static void showAllLeaderBoard() { record("showAllLeaderBoard()"); }
    public static void showLeaderBoard(int board) { record("showLeaderBoard(" + board + ")"); }
    public static void reportScore(int score, int board) { record("reportScore(" + score + ", " + board + ")"); }
    public static void reportAchievement(int achievement) { record("reportAchievement(" + achievement + ")"); }
    public static void sendStartTracking(int stage) { record("sendStartTracking(" + stage + ")"); }
    public static void sendClearTracking(int stage) { record("sendClearTracking(" + stage + ")"); }
}

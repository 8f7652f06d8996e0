package com.zentrova.game.test;

import com.zentrova.game.AppActivity;
import com.zentrova.game.VideoAdActivity;
import com.zentrova.game.ZentrovaEngine;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/**
 * Drives the real JNI library from a JVM as an Android app would: loads it, starts the engine on a
 * phone-sized surface, steps frames, and checks what the game asked of the host.
 */
public final class JvmHostTest {
    private static final float FRAME = 1.0f / 60.0f;

    private JvmHostTest() {}

    static void stepSeconds(double seconds) {
        for (int i = 0; i < Math.round(seconds * 60); ++i) {
            ZentrovaEngine.nativeStep(FRAME);
        }
    }

    public static void main(String[] args) throws Exception {
        Check check = new Check();
        ZentrovaEngine.load();
        NativeHooks.load();

        String log = ZentrovaEngine.nativeLog();
        check.that(log.contains("\"tag\":\"main\""), "the start hook logs one line under the tag main");

        Path data = Files.createTempDirectory("zentrova-jvm");
        boolean started = ZentrovaEngine.nativeStart(720, 1280, System.getProperty("zentrova.assets"),
                                                     data.toString(), "ja");
        check.that(started, "the engine starts on a 720 x 1280 surface");
        stepSeconds(1.0);
        check.that(ZentrovaEngine.nativeTree().contains("TitleScene"), "frames run to the title screen");
        check.that(AppActivity.calls().contains("showIconAd(1)"), "the title screen asks for icon ad 1");

        AppActivity.clearCalls();
        check.that(NativeHooks.callEveryHostOperation(), "getNeedToDisplayAd answers true");
        List<String> calls = AppActivity.calls();
        check.equal(List.of("launchTwitter(share)", "launchTwitterWithImage(share, image.png)", "launchReview()",
                            "showIconAd(3)", "showAdSplash(1)", "showAdSplashEnding(5)", "showAllLeaderBoard()",
                            "showLeaderBoard(2)", "reportScore(12, 0)", "reportAchievement(4)",
                            "sendStartTracking(7)", "sendClearTracking(7)"),
                    calls, "every host operation reaches its static method with its arguments in order");

        String japanese = "駐車場パズルを解いた！ #Zentrova";
        String emoji = "clear \uD83D\uDE97 done";
        AppActivity.clearCalls();
        NativeHooks.launchTwitter(japanese);
        NativeHooks.launchTwitter(emoji);
        check.equal(List.of("launchTwitter(" + japanese + ")", "launchTwitter(" + emoji + ")"), AppActivity.calls(),
                    "Japanese text and text outside the Basic Multilingual Plane arrive intact");

        ZentrovaEngine.nativeShutdown();
        check.finish();
    }
}

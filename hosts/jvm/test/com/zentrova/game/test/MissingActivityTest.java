package com.zentrova.game.test;

import com.zentrova.game.ZentrovaEngine;

import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Runs with the host activity and audio classes missing from the class path: every host operation and
 * every sound call must log that the class is missing and return, no exception may escape, and the game
 * must go on.
 */
public final class MissingActivityTest {
    private MissingActivityTest() {}

    public static void main(String[] args) throws Exception {
        Check check = new Check();
        ZentrovaEngine.load();
        NativeHooks.load();
        Path data = Files.createTempDirectory("zentrova-jvm-missing");
        check.that(ZentrovaEngine.nativeStart(720, 1280, System.getProperty("zentrova.assets"), data.toString(), "en"),
                   "the engine starts without the host activity class");
        JvmHostTest.stepSeconds(1.0);

        check.that(NativeHooks.callEveryHostOperation(), "getNeedToDisplayAd still answers true");
        String log = ZentrovaEngine.nativeLog();
        String missing = "Failed to find class of com/zentrova/game/AppActivity";
        int count = log.split(java.util.regex.Pattern.quote(missing), -1).length - 1;
        check.that(count == 13, "the title's icon-ad request and each of the twelve operations that reach Java"
                   + " log the missing class exactly once (" + count + " lines)");
        check.that(log.contains("NoClassDefFoundError"), "the pending exception is described in the log and cleared");
        String noAudio = "Failed to find class of com/zentrova/game/HostAudio";
        int audioCount = log.split(java.util.regex.Pattern.quote(noAudio), -1).length - 1;
        check.that(audioCount >= 8, "each of the start-up's seven preloads and the title's music logs the missing audio class ("
                                        + audioCount + ")");

        JvmHostTest.stepSeconds(1.0);
        check.that(ZentrovaEngine.nativeTree().contains("TitleScene"), "the game goes on");
        ZentrovaEngine.nativeShutdown();
        check.finish();
    }
}

package com.zentrova.game.test;

import com.zentrova.game.AppActivity;
import com.zentrova.game.HostAudio;
import com.zentrova.game.VideoAdActivity;
import com.zentrova.game.ZentrovaEngine;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * Drives the real JNI library from a JVM as an Android app would: loads it, starts the engine on a
 * phone-sized surface, passes on a GL view's calls on a headless EGL context (where the machine can make
 * one), delivers touches, sends video-ad reports from Java threads, and checks what the game drew and
 * asked of the host, its sound included.
 */
public final class JvmHostTest {
    private static final float FRAME = 1.0f / 60.0f;
    private static final int WIDTH = 720;
    private static final int HEIGHT = 1280;
    /** True once the library draws into a GL context, as under a GL view. */
    static boolean isDrawing = false;
    /** Frames the library drew (and the view would present), and their GL draw calls. */
    static int framesDrawn = 0;
    static long drawCalls = 0;
    /** Frames whose picture on the surface was compared with what drawing every frame shows. */
    static int framesCompared = 0;
    static final List<String> unlikeFrames = new ArrayList<>();

    private JvmHostTest() {}

    /**
     * One vsync tick of a view that renders on demand: the engine steps and draws only a changed frame,
     * and the view presents only what was drawn. With a context, the picture then on the surface is
     * compared with the one a view drawing every frame would show at the same moment.
     */
    static void frame() {
        if (!isDrawing) {
            ZentrovaEngine.nativeStep(FRAME);
            return;
        }
        if (ZentrovaEngine.nativeDrawFrame(FRAME)) {
            ++framesDrawn;
            drawCalls += GlHooks.lastFrameDrawCalls();
        }
        long unlike = GlHooks.bytesUnlikeContinuous();
        ++framesCompared;
        if (unlike != 0 && unlikeFrames.size() < 10) {
            unlikeFrames.add("frame " + framesCompared + " in " + screenName() + ": " + unlike + " bytes");
        }
    }

    static String screenName() {
        String tree = ZentrovaEngine.nativeTree();
        for (String scene : List.of("TitleScene", "SelectScene", "GameScene", "EndingScene")) {
            if (tree.contains(scene)) {
                return scene;
            }
        }
        return "another screen";
    }

    /** `frames` frames of one screen: how many were drawn, and their draw calls. */
    static long[] drawnOver(int frames) {
        int drawnBefore = framesDrawn;
        long callsBefore = drawCalls;
        stepSeconds(frames / 60.0);
        return new long[] {framesDrawn - drawnBefore, drawCalls - callsBefore};
    }

    /** 600 frames of a screen standing still: after the first, nothing is drawn and nothing presented. */
    static void checkStill(Check check, String screen) {
        if (!isDrawing) {
            return;
        }
        drawnOver(1);
        long[] still = drawnOver(599);
        System.out.println("still " + screen + ": " + still[0] + " frames drawn, " + still[1]
                           + " draw calls over the 599 frames after the first");
        check.equal(0L, still[1], "no draw call over 600 still frames of the " + screen + " after the first");
    }

    static void stepSeconds(double seconds) {
        for (int i = 0; i < Math.round(seconds * 60); ++i) {
            frame();
        }
    }

    static void touch(int phase, float x, float y) {
        ZentrovaEngine.nativeTouches(phase, new int[] {0}, new float[] {x}, new float[] {y});
    }

    /** A finger down and up on `point` (frame pixels), a frame apart. */
    static void tap(float[] point) {
        touch(ZentrovaEngine.TOUCH_BEGAN, point[0], point[1]);
        frame();
        touch(ZentrovaEngine.TOUCH_ENDED, point[0], point[1]);
        frame();
    }

    static boolean tapFrame(String frame) {
        float[] point = NativeHooks.framePointOfFrame(frame);
        if (point == null) {
            return false;
        }
        tap(point);
        return true;
    }

    /** Runs `reports` on a Java thread of its own, as a video SDK's callback thread would. */
    static void fromJavaThread(Runnable reports) throws InterruptedException {
        Thread thread = new Thread(reports, "video-ad-callback");
        thread.start();
        thread.join();
    }

    static int count(String text, String part) {
        return text.split(java.util.regex.Pattern.quote(part), -1).length - 1;
    }

    static List<String> callsSince(int index) {
        List<String> calls = AppActivity.calls();
        return new ArrayList<>(calls.subList(Math.min(index, calls.size()), calls.size()));
    }

    public static void main(String[] args) throws Exception {
        Check check = new Check();
        ZentrovaEngine.load();
        NativeHooks.load();
        check.that(ZentrovaEngine.nativeLog().contains("\"tag\":\"main\""),
                   "the start hook logs one line under the tag main");

        Path data = Files.createTempDirectory("zentrova-jvm");
        check.that(ZentrovaEngine.nativeStart(WIDTH, HEIGHT, System.getProperty("zentrova.assets"), data.toString(), "ja"),
                   "the engine starts on a 720 x 1280 surface");
        int[] attributes = ZentrovaEngine.nativeContextAttributes();
        check.equal(List.of(8, 8, 8, 8, 0, 0, 8, 8, 8, 0, 0, 0, 5, 6, 5, 0, 0, 0),
                    java.util.Arrays.stream(attributes).boxed().toList(),
                    "start-up asks for RGBA 8888, else RGB 888, else RGB 565, never depth or stencil");
        startDrawing(check, attributes);
        stepSeconds(1.0);
        check.that(ZentrovaEngine.nativeTree().contains("TitleScene"), "frames run to the title screen");
        check.equal(List.of("preloadBackgroundMusic(BGM_Ending_title.mp3)", "preloadBackgroundMusic(BGM_main.mp3)",
                            "preloadEffect(SE_Enter.wav)", "preloadEffect(SE_Count_Over.mp3)",
                            "preloadEffect(SE_Clear.mp3)", "preloadEffect(SE_Move.wav)", "preloadEffect(SE_Count.wav)",
                            "playBackgroundMusic(BGM_Ending_title.mp3, true)"),
                    HostAudio.calls().subList(0, Math.min(8, HostAudio.calls().size())),
                    "start-up preloads the sounds in order through the host's audio class, then the title's music plays");
        check.that(AppActivity.calls().contains("showIconAd(1)"), "the title screen asks for icon ad 1");

        checkHostOperations(check);
        checkEffectIds(check);

        stepSeconds(5.5);
        checkStill(check, "title screen");
        int mark = AppActivity.calls().size();
        check.that(tapFrame("title_btn_start.png"), "the start button is on the title screen");
        checkFade(check, drawnOver(60));
        check.that(ZentrovaEngine.nativeTree().contains("SelectScene"), "the start button opens stage select");
        checkStill(check, "stage select");
        List<String> selectCalls = callsSince(mark);
        check.that(selectCalls.contains("showIconAd(0)") && !selectCalls.contains("showAdSplash(1)"),
                   "stage select opened from the title asks for icon ad 0 and no splash " + selectCalls);

        float[] stageOne = NativeHooks.framePointOfText("1");
        check.that(stageOne != null, "stage 1 has a button");
        mark = AppActivity.calls().size();
        tap(stageOne);
        stepSeconds(1.0);
        check.that(ZentrovaEngine.nativeTree().contains("GameScene"), "the stage button opens the game screen");
        check.that(callsSince(mark).contains("sendStartTracking(1)"), "a stage started from stage select is tracked");
        checkBlinkingCaption(check);
        tap(new float[] {360, 640});
        stepSeconds(1.0);
        checkStill(check, "board");
        checkPictureInPlay(check);
        checkPauseMenu(check);

        checkHintFlow(check);
        checkFailedVideo(check);
        checkReportsFromManyThreads(check);
        checkCarelessCalls(check);
        checkStageClear(check);
        checkStill(check, "result screen");
        checkOnDemandPictures(check);

        ZentrovaEngine.nativeShutdown();
        check.finish();
    }

    /** The 0.8 s fade from the title to stage select changes every frame: each one is drawn. */
    static void checkFade(Check check, long[] second) {
        if (!isDrawing) {
            return;
        }
        System.out.println("the second after the start tap (a 0.8 s fade): " + second[0] + " frames drawn, "
                           + second[1] + " draw calls");
        check.that(second[0] >= 48, "every frame of the fade is drawn: " + second[0] + " of 60");
    }

    /** The help overlay's caption blinks: its frames are drawn as it changes, the frames between not. */
    static void checkBlinkingCaption(Check check) {
        if (!isDrawing) {
            return;
        }
        drawnOver(1);
        long[] blinking = drawnOver(599);
        System.out.println("help overlay, blinking caption: " + blinking[0] + " frames drawn, " + blinking[1]
                           + " draw calls over 599 frames");
        check.that(blinking[0] > 0 && blinking[0] < 599,
                   "the blinking caption is drawn when it changes and only then: " + blinking[0] + " of 599");
    }

    /** The pause menu stands still over the board; its resume button brings the board back. */
    static void checkPauseMenu(Check check) {
        check.that(tapFrame("main_btn_pause.png"), "the game screen has a pause button");
        stepSeconds(0.5);
        check.that(NativeHooks.framePointOfFrame("pause_btn_game.png") != null, "the pause menu shows");
        checkStill(check, "pause menu");
        check.that(tapFrame("pause_btn_game.png"), "the pause menu has its back-to-game button");
        stepSeconds(0.5);
        check.that(NativeHooks.framePointOfFrame("pause_btn_game.png") == null, "the pause menu is gone");
    }

    /** Over the whole run, the picture on the surface was always the one drawing every frame shows. */
    static void checkOnDemandPictures(Check check) {
        if (!isDrawing) {
            return;
        }
        System.out.println("on demand: " + framesDrawn + " of " + framesCompared + " frames drawn, " + drawCalls
                           + " draw calls");
        check.equal(List.of(), unlikeFrames,
                    "every frame on the surface equals the frame drawing every frame shows at that moment");
        check.that(framesCompared > 0 && framesDrawn < framesCompared / 2,
                   "most frames of the run are not drawn: " + framesDrawn + " of " + framesCompared);
    }

    /** Makes a headless context current on this thread and hands it to the library as a GL view would. */
    static void startDrawing(Check check, int[] attributes) {
        String problem = "no GL hooks library in this build";
        if (System.getProperty("zentrova.glhooks") != null) {
            GlHooks.load();
            problem = GlHooks.makeContext(WIDTH, HEIGHT, attributes);
        }
        if (!problem.isEmpty()) {
            System.out.println("SKIPPED: the GL checks, no headless GL ES 2 context: " + problem);
            return;
        }
        check.that(ZentrovaEngine.nativeSurfaceCreated(), "the library draws with GL ES 2 once a surface exists");
        ZentrovaEngine.nativeSurfaceChanged(WIDTH, HEIGHT);
        isDrawing = true;
    }

    /** Stage 1 in play as the library drew it, against the desktop software renderer's picture. */
    static void checkPictureInPlay(Check check) {
        if (!isDrawing) {
            return;
        }
        byte[] drawn = ZentrovaEngine.nativeReadPixels();
        byte[] software = GlHooks.softwareFrame();
        check.that(drawn != null && software != null && drawn.length == WIDTH * HEIGHT * 4
                       && software.length == drawn.length, "both pictures of stage 1 in play are 720 x 1280");
        if (drawn != null && software != null && software.length == drawn.length) {
            Pictures.Difference difference = Pictures.compare(software, drawn, WIDTH, HEIGHT, 8);
            check.that(difference.closeShare() >= 0.995,
                       "at least 99.5% of the GL picture within 8 of the software one: " + difference.closeShare());
            check.equal(0, difference.solidBlocks(), "no region of the GL picture differs in shape");
        }
        // The GL view loses its surface and context and makes new ones.
        ZentrovaEngine.nativeDrawFrame(0.0f);
        byte[] before = ZentrovaEngine.nativeReadPixels();
        GlHooks.dropContext();
        check.equal("", GlHooks.makeContext(WIDTH, HEIGHT, ZentrovaEngine.nativeContextAttributes()),
                    "a new context after the loss");
        check.that(ZentrovaEngine.nativeSurfaceCreated(), "the library takes the new context");
        check.that(ZentrovaEngine.nativeDrawFrame(0.0f), "the first frame on a new context is drawn");
        check.that(java.util.Arrays.equals(before, ZentrovaEngine.nativeReadPixels()),
                   "the frame after the context loss equals the one before");
        check.that(!ZentrovaEngine.nativeDrawFrame(0.0f), "the same frame again is not drawn");
        ZentrovaEngine.nativeSurfaceChanged(WIDTH, HEIGHT);
        check.that(ZentrovaEngine.nativeDrawFrame(0.0f), "the first frame on a changed surface is drawn");
    }

    static void checkEffectIds(Check check) {
        int mark = HostAudio.calls().size();
        int first = NativeHooks.playAndStopEffect("SE_Enter.wav");
        int second = NativeHooks.playAndStopEffect("SE_Move.wav");
        check.that(first > 0 && second > first, "effect ids come from the host audio class: " + first + ", " + second);
        check.equal(List.of("playEffect(SE_Enter.wav, false)", "stopEffect(" + first + ")",
                            "playEffect(SE_Move.wav, false)", "stopEffect(" + second + ")"),
                    HostAudio.calls().subList(mark, HostAudio.calls().size()),
                    "an effect is stopped by the id the host returned for it");
        mark = HostAudio.calls().size();
        check.equal(0, NativeHooks.playAndStopEffect("SE_Missing.wav"), "a missing sound file plays nothing");
        check.equal(List.of("stopEffect(0)"), HostAudio.calls().subList(mark, HostAudio.calls().size()),
                    "a missing sound file is not passed on");
    }

    static void checkHostOperations(Check check) {
        int mark = AppActivity.calls().size();
        check.that(NativeHooks.callEveryHostOperation(), "getNeedToDisplayAd answers true");
        check.equal(List.of("launchTwitter(share)", "launchTwitterWithImage(share, image.png)", "launchReview()",
                            "showIconAd(3)", "showAdSplash(1)", "showAdSplashEnding(5)", "showAllLeaderBoard()",
                            "showLeaderBoard(2)", "reportScore(12, 0)", "reportAchievement(4)",
                            "sendStartTracking(7)", "sendClearTracking(7)"),
                    callsSince(mark), "every host operation reaches its static method with its arguments in order");
        String japanese = "駐車場パズルを解いた！ #Zentrova";
        String emoji = "clear \uD83D\uDE97 done";
        mark = AppActivity.calls().size();
        NativeHooks.launchTwitter(japanese);
        NativeHooks.launchTwitter(emoji);
        check.equal(List.of("launchTwitter(" + japanese + ")", "launchTwitter(" + emoji + ")"), callsSince(mark),
                    "Japanese text and text outside the Basic Multilingual Plane arrive intact");
    }

    static void checkHintFlow(Check check) throws InterruptedException {
        VideoAdActivity.setVideoAvailable(true);
        fromJavaThread(VideoAdActivity::reportVideoAdAvailable);
        check.that(tapFrame("main_btn_hints.png"), "the game screen has a hint button");
        stepSeconds(0.2);
        int requests = VideoAdActivity.showRequests();
        check.that(tapFrame("hints_btn_1.png"), "the hint offer shows with its yes button");
        stepSeconds(0.2);
        check.equal(requests + 1, VideoAdActivity.showRequests(), "yes asks the host for a video");

        fromJavaThread(() -> {
            VideoAdActivity.didVideoAdShowFinish(true);
            VideoAdActivity.reportVideoAdClosed();
        });
        stepSeconds(0.2);
        check.that(NativeHooks.framePointOfFrame("hints_count_frame.png") != null,
                   "a fully watched video shows the hint map with its countdown frame");
        check.that(NativeHooks.framePointOfText("5") != null || NativeHooks.framePointOfText("4") != null,
                   "the countdown starts at 5");
        stepSeconds(6.5);
        check.that(NativeHooks.framePointOfFrame("hints_count_frame.png") == null,
                   "the hint layer is gone after the countdown");
    }

    static void checkFailedVideo(Check check) throws InterruptedException {
        VideoAdActivity.setVideoAvailable(true);
        check.that(tapFrame("main_btn_hints.png"), "the hint button works again after a hint");
        stepSeconds(0.2);
        check.that(tapFrame("hints_btn_1.png"), "the offer shows again");
        stepSeconds(0.2);
        fromJavaThread(() -> {
            VideoAdActivity.didVideoAdShowFinish(false);
            VideoAdActivity.reportVideoAdClosed();
        });
        stepSeconds(1.5);
        check.that(NativeHooks.framePointOfFrame("hints_btn_1.png") != null, "a failed video leaves the offer in place");
        check.that(NativeHooks.framePointOfFrame("hints_count_frame.png") == null,
                   "a failed video shows no hint map and its close report starts no countdown");
        check.that(tapFrame("hints_btn_2.png"), "no closes the offer");
        stepSeconds(0.5);
        fromJavaThread(VideoAdActivity::reportVideoAdClosed);
        stepSeconds(0.3);
        check.that(NativeHooks.framePointOfFrame("hints_count_frame.png") == null
                       && NativeHooks.framePointOfFrame("hints_btn_1.png") == null,
                   "a report after the pause layer is gone does nothing");
    }

    static void checkReportsFromManyThreads(Check check) throws InterruptedException {
        final int threads = 8;
        final int rounds = 50;
        String before = ZentrovaEngine.nativeLog();
        List<Thread> senders = new ArrayList<>();
        for (int t = 0; t < threads; ++t) {
            final boolean watched = t % 2 == 0;
            senders.add(new Thread(() -> {
                for (int i = 0; i < rounds; ++i) {
                    VideoAdActivity.reportVideoAdAvailable();
                    VideoAdActivity.didVideoAdShowFinish(watched);
                    VideoAdActivity.reportVideoAdClosed();
                }
            }));
        }
        for (Thread sender : senders) {
            sender.start();
        }
        while (senders.stream().anyMatch(Thread::isAlive)) {
            frame();
        }
        stepSeconds(0.2);
        String log = ZentrovaEngine.nativeLog();
        check.equal(threads * rounds, count(log, "\"message\":\"reportVideoAdClosed\"")
                                          - count(before, "\"message\":\"reportVideoAdClosed\""),
                    "every report from eight Java threads at once reaches the library");
        check.that(NativeHooks.framePointOfFrame("hints_count_frame.png") == null,
                   "reports with no request waiting change nothing on screen");
    }

    /**
     * What a careless app does: frame times that are not times, a foreground with no background before it,
     * and the engine's calls from a thread of its own while frames run. The stage is then still played to
     * its clear (checkStageClear).
     */
    static void checkCarelessCalls(Check check) throws InterruptedException {
        String refused = "called on a thread other than the engine's: refused";
        String before = ZentrovaEngine.nativeLog();
        for (float bad : new float[] {Float.NaN, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY, -1.0f}) {
            ZentrovaEngine.nativeStep(bad);
            if (isDrawing) {
                ZentrovaEngine.nativeDrawFrame(bad);
            }
        }
        ZentrovaEngine.nativeForeground();
        Thread careless = new Thread(() -> {
            ZentrovaEngine.nativeShutdown();
            ZentrovaEngine.nativeStep(FRAME);
            ZentrovaEngine.nativeBackground();
        }, "careless-app");
        careless.start();
        while (careless.isAlive()) {
            frame();
        }
        careless.join();
        stepSeconds(0.2);
        String log = ZentrovaEngine.nativeLog();
        check.equal(3, count(log, refused) - count(before, refused),
                    "shutdown, step and background from another thread are refused with one line each");
        check.equal(1, count(log, "nativeForeground without a nativeBackground: ignored")
                           - count(before, "nativeForeground without a nativeBackground: ignored"),
                    "a foreground with no background before it is ignored");
        check.that(ZentrovaEngine.nativeTree().contains("GameScene")
                       && NativeHooks.framePointOfFrame("pause_bg.png") == null,
                   "the game goes on, unpaused");
    }

    static void checkStageClear(Check check) {
        int soundMark = HostAudio.calls().size();
        String plan = NativeHooks.startAutoplay(1);
        check.that(plan.startsWith("optimal "), "stage 1 has a plan: " + plan);
        int mark = AppActivity.calls().size();
        for (int frame = 0; frame < 60 * 120 && NativeHooks.autoplayState() < 2; ++frame) {
            float[] touches = NativeHooks.autoplayFrame();
            for (int i = 0; i + 3 < touches.length; i += 4) {
                ZentrovaEngine.nativeTouches((int) touches[i], new int[] {(int) touches[i + 1]},
                                             new float[] {touches[i + 2]}, new float[] {touches[i + 3]});
            }
            frame();
        }
        check.equal(2, NativeHooks.autoplayState(), "stage 1 is played to its clear by Java-injected touches");
        stepSeconds(3.0);
        check.that(ZentrovaEngine.nativeTree().contains("EndingScene"), "the clear leads to the result screen");
        List<String> calls = callsSince(mark);
        check.that(calls.contains("reportScore(1, 0)"), "the clear reports one stage cleared " + calls);
        check.that(calls.contains("sendClearTracking(1)"), "the clear is tracked " + calls);
        List<String> effects = HostAudio.calls().subList(soundMark, HostAudio.calls().size()).stream()
                                   .filter(call -> call.startsWith("playEffect(")).toList();
        int moves = effects.indexOf("playEffect(SE_Clear.mp3, false)");
        check.that(moves > 0 && effects.subList(0, moves).stream().allMatch("playEffect(SE_Move.wav, false)"::equals),
                   "the played stage's moves sound, then its clear: " + effects);
    }
}

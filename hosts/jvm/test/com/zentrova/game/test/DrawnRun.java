package com.zentrova.game.test;

import com.zentrova.game.ZentrovaEngine;

import java.nio.file.Files;
import java.nio.file.Path;

/**
 * A drawn run through the JNI library, as a phone plays it: the library draws every frame with GL ES on a
 * headless EGL context, and stages FIRST to LAST are played from launch through the screens' buttons with
 * the board's autoplayer, its touches delivered from Java. Prints one line per stage (resident memory and
 * {@link GlHooks#memoryReport}) and the process's peak resident memory; exits 0 when every stage cleared, 8
 * when one did not, 5 without a GL context. FIRST 0 makes the GL context and starts nothing: the peak of the JVM and the GL driver alone.
 * {@code -Dzentrova.decodeAhead=false} turns decoding ahead off. Memory figures of docs/PERFORMANCE.md come
 * from it:
 * <pre>java -Dzentrova.library=... -Dzentrova.hooks=... -Dzentrova.glhooks=... -Dzentrova.assets=DIR
 *      -cp CLASSES com.zentrova.game.test.DrawnRun FIRST LAST [DATA_DIR]</pre>
 */
public final class DrawnRun {
    private static final int WIDTH = 720;
    private static final int HEIGHT = 1280;
    private static final int FPS = 60;

    private DrawnRun() {}

    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            ZentrovaEngine.nativeDrawFrame(1.0f / FPS);
            GlHooks.endFrame();
        }
    }

    static void tap(float[] point) {
        if (point == null) {
            return;
        }
        ZentrovaEngine.nativeTouches(ZentrovaEngine.TOUCH_BEGAN, new int[] {0}, new float[] {point[0]},
                                     new float[] {point[1]});
        frames(1);
        ZentrovaEngine.nativeTouches(ZentrovaEngine.TOUCH_ENDED, new int[] {0}, new float[] {point[0]},
                                     new float[] {point[1]});
        frames(1);
    }

    /** Plays the stage on screen to its result screen; false when it did not clear. */
    static boolean playStage(int stage) {
        tap(new float[] {WIDTH / 2.0f, HEIGHT / 2.0f});  // the help overlay
        frames(FPS);
        String plan = NativeHooks.startAutoplay(stage);
        if (!plan.startsWith("optimal ")) {
            System.out.println("stage " + stage + ": " + plan);
            return false;
        }
        for (int frame = 0; frame < FPS * 120 && NativeHooks.autoplayState() < 2; ++frame) {
            float[] touches = NativeHooks.autoplayFrame();
            for (int i = 0; i + 3 < touches.length; i += 4) {
                ZentrovaEngine.nativeTouches((int) touches[i], new int[] {(int) touches[i + 1]},
                                             new float[] {touches[i + 2]}, new float[] {touches[i + 3]});
            }
            frames(1);
        }
        frames(3 * FPS);
        boolean isCleared = NativeHooks.autoplayState() == 2 && ZentrovaEngine.nativeTree().contains("EndingScene");
        System.out.println("stage " + stage + (isCleared ? " cleared" : " not cleared") + ", resident "
                           + statusLine("VmRSS:") + ", " + GlHooks.memoryReport());
        return isCleared;
    }

    /** The value of one line of /proc/self/status ("VmHWM:", "VmRSS:"). */
    static String statusLine(String key) {
        try {
            for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
                if (line.startsWith(key)) {
                    return line.substring(key.length()).trim();
                }
            }
        } catch (java.io.IOException e) {
            return "unknown (" + e.getMessage() + ")";
        }
        return "unknown";
    }

    static String peakMemory() {
        return statusLine("VmHWM:");
    }

    public static void main(String[] args) throws Exception {
        int first = Integer.parseInt(args[0]);
        int last = Integer.parseInt(args[1]);
        Path data = args.length > 2 ? Path.of(args[2]) : Files.createTempDirectory("zentrova-drawn");
        ZentrovaEngine.load();
        NativeHooks.load();
        GlHooks.load();
        if (first == 0) {
            String problem = GlHooks.makeContext(WIDTH, HEIGHT, new int[] {8, 8, 8, 8, 24, 8});
            System.out.println(problem.isEmpty() ? "peak " + peakMemory() : "no GL ES 2 context: " + problem);
            System.exit(problem.isEmpty() ? 0 : 5);
        }
        if (!ZentrovaEngine.nativeStart(WIDTH, HEIGHT, System.getProperty("zentrova.assets"), data.toString(),
                                        "ja")) {
            System.out.println("the engine did not start");
            System.exit(8);
        }
        String problem = GlHooks.makeContext(WIDTH, HEIGHT, ZentrovaEngine.nativeContextAttributes());
        if (!problem.isEmpty() || !ZentrovaEngine.nativeSurfaceCreated()) {
            System.out.println("no GL ES 2 context: " + problem);
            System.exit(5);
        }
        ZentrovaEngine.nativeSurfaceChanged(WIDTH, HEIGHT);
        GlHooks.setDecodeAhead(!"false".equals(System.getProperty("zentrova.decodeAhead")));
        frames(7 * FPS);  // the title's intro
        tap(NativeHooks.framePointOfFrame("title_btn_start.png"));
        frames(FPS);
        tap(NativeHooks.framePointOfText(Integer.toString(first)));
        frames(FPS);
        boolean isCleared = true;
        for (int stage = first; stage <= last && isCleared; ++stage) {
            isCleared = playStage(stage);
            if (stage < last && isCleared) {
                tap(NativeHooks.framePointOfFrame("ending_nextstage.png"));
                frames(FPS);
            }
        }
        System.out.println("peak " + peakMemory());
        ZentrovaEngine.nativeShutdown();
        GlHooks.dropContext();
        System.exit(isCleared ? 0 : 8);
    }
}

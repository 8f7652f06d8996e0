package com.zentrova.game;

import java.io.File;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import javax.sound.sampled.Clip;
import javax.sound.sampled.FloatControl;
import javax.sound.sampled.LineEvent;

/**
 * The host audio class as the native library sees it: static methods for background music and effects,
 * called with full paths of the sound files. This host plays WAV effects with javax.sound.sampled (where
 * the machine has an audio line; other formats and music are only recorded) and records every call for
 * the tests as "name(file name, arg, ...)". Effect ids count up from 1 and come back to the library.
 */
public final class HostAudio {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<Integer, Clip> clips = new HashMap<>();
    private static int nextId = 1;
    private static boolean musicPlaying = false;
    private static boolean effectsPaused = false;

    private HostAudio() {}

    private static synchronized void record(String call) {
        calls.add(call);
    }

    private static String name(String path) {
        return new File(path).getName();
    }

    /** Every call so far, oldest first. */
    public static synchronized List<String> calls() {
        return new ArrayList<>(calls);
    }

    /** Forgets the recorded calls. */
    public static synchronized void clearCalls() {
        calls.clear();
    }

    public static void preloadBackgroundMusic(String path) { record("preloadBackgroundMusic(" + name(path) + ")"); }
    public static synchronized void playBackgroundMusic(String path, boolean loop) {
        record("playBackgroundMusic(" + name(path) + ", " + loop + ")");
        musicPlaying = true;
    }
    public static synchronized void stopBackgroundMusic(boolean releaseData) {
        record("stopBackgroundMusic(" + releaseData + ")");
        musicPlaying = false;
    }
    public static synchronized void pauseBackgroundMusic() {
        record("pauseBackgroundMusic()");
        musicPlaying = false;
    }
    public static synchronized void resumeBackgroundMusic() {
        record("resumeBackgroundMusic()");
        musicPlaying = true;
    }
    public static synchronized boolean isBackgroundMusicPlaying() { return musicPlaying; }

    public static void preloadEffect(String path) { record("preloadEffect(" + name(path) + ")"); }

    public static synchronized int playEffect(String path, boolean loop, float pitch, float pan, float gain) {
        int id = nextId++;
        record("playEffect(" + name(path) + ", " + loop + ")");
        if (path.endsWith(".wav")) {
            Clip clip = startClip(path, loop, gain);
            if (clip != null) {
                clips.put(id, clip);
                clip.addLineListener(event -> finished(id, event));
            }
        }
        return id;
    }

    // A started clip of the WAV file, or null where the machine has no audio line.
    private static Clip startClip(String path, boolean loop, float gain) {
        try (AudioInputStream stream = AudioSystem.getAudioInputStream(new File(path))) {
            Clip clip = AudioSystem.getClip();
            clip.open(stream);
            if (clip.isControlSupported(FloatControl.Type.MASTER_GAIN) && gain > 0.0f && gain < 1.0f) {
                ((FloatControl) clip.getControl(FloatControl.Type.MASTER_GAIN))
                    .setValue((float) (20.0 * Math.log10(gain)));
            }
            clip.loop(loop ? Clip.LOOP_CONTINUOUSLY : 0);
            clip.start();
            return clip;
        } catch (Exception | LinkageError noLine) {
            return null;
        }
    }

    // A clip that stopped by itself (not paused) is done with.
    private static synchronized void finished(int id, LineEvent event) {
        if (event.getType() == LineEvent.Type.STOP && !effectsPaused) {
            Clip clip = clips.remove(id);
            if (clip != null) {
                clip.close();
            }
        }
    }

    public static synchronized void stopEffect(int id) {
        record("stopEffect(" + id + ")");
        Clip clip = clips.remove(id);
        if (clip != null) {
            clip.close();
        }
    }
    public static void unloadEffect(String path) { record("unloadEffect(" + name(path) + ")"); }
    public static synchronized void pauseAllEffects() {
        record("pauseAllEffects()");
        effectsPaused = true;
        clips.values().forEach(Clip::stop);
    }
    public static synchronized void resumeAllEffects() {
        record("resumeAllEffects()");
        effectsPaused = false;
        clips.values().forEach(Clip::start);
    }
    public static synchronized void stopAllEffects() {
        record("stopAllEffects()");
        List<Clip> stopped = new ArrayList<>(clips.values());
        clips.clear();
        stopped.forEach(Clip::close);
    }
}

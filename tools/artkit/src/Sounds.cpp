/*
 * Synthesises sound effects and two music loops in code, with no recorded input. Each builder
 * fills ToneDef records, lets Sound::addTone mix them into a 22050 Hz buffer and finishes with
 * normalize, so the gains set the balance between layers, not the final loudness. Where the length
 * is fixed, setLength runs before normalize, so only samples that survive the cut count towards
 * the peak. Both tunes go through loop, and gameSounds pairs each result with its file name.
 */
#include "artkit/Sounds.h"

namespace artkit {

namespace {

constexpr int kRate = 22050;

Sound enter() {
    Sound s(kRate);
    ToneDef tick;
    tick.durationSeconds = 0.012;
    tick.frequency = 3000.0;
    tick.endFrequency = 2000.0;
    tick.wave = Wave::Noise;
    tick.gain = 0.25f;
    tick.decaySeconds = 0.004;
    s.addTone(tick);
    ToneDef rise;
    rise.durationSeconds = 0.05;
    rise.frequency = 880.0;
    rise.endFrequency = 990.0;
    rise.gain = 0.7f;
    rise.attackSeconds = 0.002;
    rise.decaySeconds = 0.02;
    s.addTone(rise);
    ToneDef top;
    // Starts while rise is still sounding: rise lasts until 0.05 s, so the two overlap for 15 ms.
    // This tone ends at 0.095 s and so sets the length of the whole sound.
    top.startSeconds = 0.035;
    top.durationSeconds = 0.06;
    top.frequency = 1320.0;
    top.gain = 0.6f;
    top.attackSeconds = 0.002;
    top.decaySeconds = 0.025;
    s.addTone(top);
    s.normalize(0.8f);
    return s;
}

Sound move() {
    Sound s(kRate);
    ToneDef scrape;
    scrape.durationSeconds = 0.02;
    scrape.frequency = 900.0;
    scrape.endFrequency = 300.0;
    scrape.wave = Wave::Noise;
    scrape.gain = 0.3f;
    scrape.decaySeconds = 0.006;
    s.addTone(scrape);
    // Starts together with the scrape and outlasts it by 0.1 s. The pitch falls in a straight
    // line, so halfway through, at 0.06 s, it has reached 185 Hz.
    ToneDef thud;
    thud.durationSeconds = 0.12;
    thud.frequency = 240.0;
    thud.endFrequency = 130.0;
    thud.wave = Wave::Triangle;
    thud.gain = 0.9f;
    thud.attackSeconds = 0.002;
    thud.decaySeconds = 0.04;
    s.addTone(thud);
    s.normalize(0.8f);
    return s;
}

Sound count() {
    Sound s(kRate);
    ToneDef ping;
    ping.durationSeconds = 0.16;
    ping.frequency = 1046.5;
    ping.gain = 0.8f;
    ping.attackSeconds = 0.003;
    ping.decaySeconds = 0.06;
    s.addTone(ping);
    // The copy keeps ping's start, duration and attack, so both tones begin as one. At twice the
    // frequency, with a lower gain and a faster decay, it only brightens the onset.
    ToneDef octave = ping;
    octave.frequency = 2093.0;
    octave.gain = 0.15f;
    octave.decaySeconds = 0.03;
    s.addTone(octave);
    s.normalize(0.75f);
    return s;
}

Sound clear() {
    Sound s(kRate);
    const int notes[] = {72, 76, 79, 84};
    ToneDef note;
    note.wave = Wave::Triangle;
    note.gain = 0.5f;
    note.attackSeconds = 0.004;
    note.decaySeconds = 0.35;
    ToneDef octave;
    octave.gain = 0.15f;
    octave.attackSeconds = 0.004;
    octave.decaySeconds = 0.2;
    for (int i = 0; i < 4; ++i) {
        // Notes enter 0.09 s apart, and later ones are shorter by half their delay. The last
        // starts at 0.27 s, lasts 0.765 s and ends at 1.035 s, so the notes overlap into a chord.
        // Reusing the two records is fine because addTone mixes at once and keeps no reference to
        // them.
        const double t = 0.09 * i;
        note.startSeconds = octave.startSeconds = t;
        note.durationSeconds = octave.durationSeconds = 0.9 - t * 0.5;
        note.frequency = noteFrequency(notes[i]);
        octave.frequency = noteFrequency(notes[i] + 12);
        s.addTone(note);
        s.addTone(octave);
    }
    ToneDef sparkle;
    sparkle.startSeconds = 0.36;
    sparkle.durationSeconds = 0.9;
    sparkle.frequency = noteFrequency(88);
    sparkle.gain = 0.25f;
    sparkle.attackSeconds = 0.01;
    sparkle.decaySeconds = 0.3;
    s.addTone(sparkle);
    // The sparkle ends last, at 1.26 s, so this adds 0.04 s of silence and cuts nothing.
    s.setLength(1.3);
    s.normalize(0.8f);
    return s;
}

Sound countOver() {
    Sound s(kRate);
    ToneDef high;
    high.durationSeconds = 0.35;
    high.frequency = noteFrequency(79);
    high.wave = Wave::Square;
    high.gain = 0.35f;
    high.attackSeconds = 0.004;
    high.decaySeconds = 0.15;
    s.addTone(high);
    // Copies the square wave, gain and attack from high. It starts at 0.22 s, before high ends at
    // 0.35 s, so the step down in pitch has no gap.
    ToneDef low = high;
    low.startSeconds = 0.22;
    low.durationSeconds = 0.55;
    low.frequency = noteFrequency(72);
    low.decaySeconds = 0.22;
    s.addTone(low);
    // Takes its start and duration from low, so the two sound together, an octave apart (60
    // against 72). Changing low's timing moves this tone too.
    ToneDef bass = low;
    bass.frequency = noteFrequency(60);
    bass.wave = Wave::Triangle;
    bass.gain = 0.4f;
    bass.decaySeconds = 0.25;
    s.addTone(bass);
    s.setLength(0.8);
    s.normalize(0.8f);
    return s;
}

// A loop of bars of four beats: a chord per bar (root note and a triad above it), a bass on every beat,
// an arpeggio on eighth notes and a melody line, one entry per eighth (-1: rest).
Sound loop(double bpm, const std::vector<int>& roots, const std::vector<std::vector<int>>& chords,
           const std::vector<int>& melody, Wave lead) {
    // Needs a positive bpm and, for every entry in roots, a chord with at least one note. The
    // number of bars comes from roots alone; a melody running past them is cut off by setLength.
    Sound s(kRate);
    const double beat = 60.0 / bpm;
    const double eighth = beat / 2.0;
    const size_t bars = roots.size();
    ToneDef bassNote;
    bassNote.durationSeconds = beat * 0.9;
    bassNote.wave = Wave::Triangle;
    bassNote.gain = 0.5f;
    bassNote.attackSeconds = 0.005;
    bassNote.decaySeconds = 0.18;
    ToneDef arpeggioNote;
    arpeggioNote.durationSeconds = eighth * 0.95;
    arpeggioNote.gain = 0.18f;
    arpeggioNote.attackSeconds = 0.004;
    arpeggioNote.decaySeconds = 0.09;
    ToneDef pad;
    pad.durationSeconds = 4.0 * beat;
    pad.wave = Wave::Triangle;
    pad.gain = 0.1f;
    pad.attackSeconds = 0.2;
    pad.decaySeconds = 2.0;
    for (size_t bar = 0; bar < bars; ++bar) {
        const double t0 = static_cast<double>(bar) * 4.0 * beat;
        for (int b = 0; b < 4; ++b) {
            // Subtracting -7 adds 7, so beats 0 and 2 play the root and beats 1 and 3 the fifth
            // above it: root 36 gives 36, 43, 36, 43.
            const int bass = roots[bar] - (b % 2 == 1 ? -7 : 0);
            bassNote.startSeconds = t0 + b * beat;
            bassNote.frequency = noteFrequency(bass);
            s.addTone(bassNote);
        }
        for (int e = 0; e < 8; ++e) {
            // The modulo lets chords of different sizes fill eight steps: four notes run through
            // twice, while three notes give indices 0, 1, 2, 0, 1, 2, 0, 1.
            const int note = chords[bar][static_cast<size_t>(e) % chords[bar].size()];
            arpeggioNote.startSeconds = t0 + e * eighth;
            arpeggioNote.frequency = noteFrequency(note);
            s.addTone(arpeggioNote);
        }
        pad.startSeconds = t0;
        pad.frequency = noteFrequency(chords[bar][0]);
        s.addTone(pad);
    }
    ToneDef melodyNote;
    melodyNote.wave = lead;
    melodyNote.gain = 0.3f;
    melodyNote.attackSeconds = 0.01;
    for (size_t i = 0; i < melody.size(); ++i) {
        if (melody[i] < 0) {
            continue;
        }
        // An entry of -2 holds the note before it, and this counts how many eighths the note
        // lasts. At 100 bpm an eighth is 0.3 s, so 76, -2 gives len 2 and a tone of 0.57 s. The
        // outer loop then skips the held entries as negative, and a -2 after a rest stays silent.
        size_t len = 1;
        while (i + len < melody.size() && melody[i + len] == -2) {
            ++len;
        }
        melodyNote.startSeconds = static_cast<double>(i) * eighth;
        melodyNote.durationSeconds = eighth * static_cast<double>(len) * 0.95;
        melodyNote.frequency = noteFrequency(melody[i]);
        // Decay grows with the length, so a held note does not fade out long before its end.
        melodyNote.decaySeconds = 0.3 * static_cast<double>(len);
        s.addTone(melodyNote);
    }
    // The loop length is exactly the bars, so the music repeats on the beat.
    s.setLength(static_cast<double>(bars) * 4.0 * beat);
    s.normalize(0.7f);
    return s;
}

Sound titleMusic() {
    // C, Am, F, G at an easy pace.
    const std::vector<int> roots = {36, 45, 41, 43};
    const std::vector<std::vector<int>> chords = {
        {60, 64, 67, 72}, {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}};
    // 32 entries match the four bars of eight eighths; at 100 bpm the loop lasts 9.6 s.
    const std::vector<int> melody = {76, -2, 79, -2, 76, 74, 72, -2, 72, -2, 76, -2, 74, -2, -1, -1,
                                     69, -2, 72, -2, 74, 72, 69, -2, 71, -2, 74, -2, 72, -2, -2, -2};
    return loop(100.0, roots, chords, melody, Wave::Triangle);
}

Sound gameMusic() {
    // F, Dm, Bb, C twice, a lighter bouncing tune.
    const std::vector<int> roots = {41, 38, 46, 48, 41, 38, 46, 48};
    const std::vector<std::vector<int>> chords = {{65, 69, 72}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67},
                                                  {65, 69, 72}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67}};
    // 64 entries for eight bars, one row per two bars. Adding a bar means extending roots, chords
    // and melody together.
    const std::vector<int> melody = {77, -1, 77, 79, 81, -2, 79, -1, 77, -1, 74, -1, 77, -2, -1, -1,
                                     74, -1, 74, 77, 79, -2, 77, -1, 76, -1, 72, -1, 76, -2, -1, -1,
                                     77, -1, 81, -1, 84, -2, 81, -1, 79, -1, 77, -1, 74, -2, -1, -1,
                                     70, -1, 74, -1, 77, -2, 76, -1, 72, -2, 76, -2, 77, -2, -2, -1};
    return loop(132.0, roots, chords, melody, Wave::Square);
}

}  // namespace

// Every call synthesises all the sounds again, so callers should keep the result.
std::vector<GameSound> gameSounds() {
    return {{"SE_Enter.wav", enter()},          {"SE_Move.wav", move()},
            {"SE_Count.wav", count()},          {"SE_Clear.mp3", clear()},
            {"SE_Count_Over.mp3", countOver()}, {"BGM_Ending_title.mp3", titleMusic()},
            {"BGM_main.mp3", gameMusic()}};
}

}  // namespace artkit

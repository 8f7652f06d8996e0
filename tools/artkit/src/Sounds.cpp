#include "artkit/Sounds.h"

namespace artkit {

namespace {

constexpr int kRate = 22050;

Sound enter() {
    Sound s(kRate);
    s.addTone(0.0, 0.012, 3000.0, 2000.0, Wave::Noise, 0.25f, 0.0, 0.004);
    s.addTone(0.0, 0.05, 880.0, 990.0, Wave::Sine, 0.7f, 0.002, 0.02);
    s.addTone(0.035, 0.06, 1320.0, 1320.0, Wave::Sine, 0.6f, 0.002, 0.025);
    s.normalize(0.8f);
    return s;
}

Sound move() {
    Sound s(kRate);
    s.addTone(0.0, 0.02, 900.0, 300.0, Wave::Noise, 0.3f, 0.0, 0.006);
    s.addTone(0.0, 0.12, 240.0, 130.0, Wave::Triangle, 0.9f, 0.002, 0.04);
    s.normalize(0.8f);
    return s;
}

Sound count() {
    Sound s(kRate);
    s.addTone(0.0, 0.16, 1046.5, 1046.5, Wave::Sine, 0.8f, 0.003, 0.06);
    s.addTone(0.0, 0.16, 2093.0, 2093.0, Wave::Sine, 0.15f, 0.003, 0.03);
    s.normalize(0.75f);
    return s;
}

Sound clear() {
    Sound s(kRate);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        const double t = 0.09 * i;
        s.addTone(t, 0.9 - t * 0.5, noteFrequency(notes[i]), noteFrequency(notes[i]), Wave::Triangle, 0.5f,
                  0.004, 0.35);
        s.addTone(t, 0.9 - t * 0.5, noteFrequency(notes[i] + 12), noteFrequency(notes[i] + 12), Wave::Sine,
                  0.15f, 0.004, 0.2);
    }
    s.addTone(0.36, 0.9, noteFrequency(88), noteFrequency(88), Wave::Sine, 0.25f, 0.01, 0.3);
    s.setLength(1.3);
    s.normalize(0.8f);
    return s;
}

Sound countOver() {
    Sound s(kRate);
    s.addTone(0.0, 0.35, noteFrequency(79), noteFrequency(79), Wave::Square, 0.35f, 0.004, 0.15);
    s.addTone(0.22, 0.55, noteFrequency(72), noteFrequency(72), Wave::Square, 0.35f, 0.004, 0.22);
    s.addTone(0.22, 0.55, noteFrequency(60), noteFrequency(60), Wave::Triangle, 0.4f, 0.004, 0.25);
    s.setLength(0.8);
    s.normalize(0.8f);
    return s;
}

// A loop of bars of four beats: a chord per bar (root note and a triad above it), a bass on every beat,
// an arpeggio on eighth notes and a melody line, one entry per eighth (-1: rest).
Sound loop(double bpm, const std::vector<int>& roots, const std::vector<std::vector<int>>& chords,
           const std::vector<int>& melody, Wave lead) {
    Sound s(kRate);
    const double beat = 60.0 / bpm;
    const double eighth = beat / 2.0;
    const size_t bars = roots.size();
    for (size_t bar = 0; bar < bars; ++bar) {
        const double t0 = static_cast<double>(bar) * 4.0 * beat;
        for (int b = 0; b < 4; ++b) {
            const int bass = roots[bar] - (b % 2 == 1 ? -7 : 0);
            s.addTone(t0 + b * beat, beat * 0.9, noteFrequency(bass), noteFrequency(bass), Wave::Triangle,
                      0.5f, 0.005, 0.18);
        }
        for (int e = 0; e < 8; ++e) {
            const int note = chords[bar][static_cast<size_t>(e) % chords[bar].size()];
            s.addTone(t0 + e * eighth, eighth * 0.95, noteFrequency(note), noteFrequency(note), Wave::Sine,
                      0.18f, 0.004, 0.09);
        }
        s.addTone(t0, 4.0 * beat, noteFrequency(chords[bar][0]), noteFrequency(chords[bar][0]),
                  Wave::Triangle, 0.1f, 0.2, 2.0);
    }
    for (size_t i = 0; i < melody.size(); ++i) {
        if (melody[i] < 0) {
            continue;
        }
        size_t len = 1;
        while (i + len < melody.size() && melody[i + len] == -2) {
            ++len;
        }
        s.addTone(static_cast<double>(i) * eighth, eighth * static_cast<double>(len) * 0.95,
                  noteFrequency(melody[i]), noteFrequency(melody[i]), lead, 0.3f, 0.01,
                  0.3 * static_cast<double>(len));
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
    const std::vector<int> melody = {76, -2, 79, -2, 76, 74, 72, -2, 72, -2, 76, -2, 74, -2, -1, -1,
                                     69, -2, 72, -2, 74, 72, 69, -2, 71, -2, 74, -2, 72, -2, -2, -2};
    return loop(100.0, roots, chords, melody, Wave::Triangle);
}

Sound gameMusic() {
    // F, Dm, Bb, C twice, a lighter bouncing tune.
    const std::vector<int> roots = {41, 38, 46, 48, 41, 38, 46, 48};
    const std::vector<std::vector<int>> chords = {{65, 69, 72}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67},
                                                  {65, 69, 72}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67}};
    const std::vector<int> melody = {77, -1, 77, 79, 81, -2, 79, -1, 77, -1, 74, -1, 77, -2, -1, -1,
                                     74, -1, 74, 77, 79, -2, 77, -1, 76, -1, 72, -1, 76, -2, -1, -1,
                                     77, -1, 81, -1, 84, -2, 81, -1, 79, -1, 77, -1, 74, -2, -1, -1,
                                     70, -1, 74, -1, 77, -2, 76, -1, 72, -2, 76, -2, 77, -2, -2, -1};
    return loop(132.0, roots, chords, melody, Wave::Square);
}

}  // namespace

std::vector<GameSound> gameSounds() {
    return {{"SE_Enter.wav", enter()},          {"SE_Move.wav", move()},
            {"SE_Count.wav", count()},          {"SE_Clear.mp3", clear()},
            {"SE_Count_Over.mp3", countOver()}, {"BGM_Ending_title.mp3", titleMusic()},
            {"BGM_main.mp3", gameMusic()}};
}

}  // namespace artkit

/*
 * Implements a small additive synthesiser with a WAV writer. Sound holds one mono buffer of float
 * samples: addTone mixes tones into it and lengthens it as needed, setLength cuts or pads it, and
 * normalize scales whatever is there at that moment. wavBytes turns the buffer into 16-bit PCM
 * without changing it, and writeWav saves those bytes.
 */
#include "artkit/Synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace artkit {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Phase counts cycles, not radians, and only its fractional part matters. The triangle, for
// example, gives -1 at 0, 0 at 0.25 and 1 at 0.5. Square and saw are scaled down to 0.6 and 0.7.
// Noise ignores the phase and advances noiseState, which must not be zero, since xorshift would
// then stay at zero.
float oscillator(Wave wave, double phase, std::uint32_t& noiseState) {
    const double f = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(std::sin(2.0 * kPi * f));
        case Wave::Triangle:
            return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
        case Wave::Square:
            return f < 0.5 ? 0.6f : -0.6f;
        case Wave::Saw:
            return static_cast<float>(2.0 * f - 1.0) * 0.7f;
        case Wave::Noise:
            // xorshift: the same noise every run, so regenerated files are identical.
            noiseState ^= noiseState << 13;
            noiseState ^= noiseState >> 17;
            noiseState ^= noiseState << 5;
            return static_cast<float>(noiseState & 0xffff) / 32767.5f - 1.0f;
    }
    return 0.0f;
}

// Writes the low byte first, as WAV requires, whatever the byte order of the host: 0x1234 becomes
// 0x34, 0x12.
void put16(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

}  // namespace

Sound::Sound(int sampleRate) : m_rate(sampleRate) {
    assert(sampleRate > 0 && "sample rate must be positive");
}

void Sound::addTone(const ToneDef& tone) {
    const double start = tone.startSeconds;
    const double duration = tone.durationSeconds;
    const double frequency = tone.frequency;
    const double endFrequency = tone.endFrequency.value_or(frequency);
    const double attack = tone.attackSeconds;
    const double decay = tone.decaySeconds;
    // A negative start is moved to 0, but the duration must not be negative, as it is converted to
    // an unsigned count. A zero duration gives no samples, so the divisions by duration and
    // release below are never reached. Decay must be above zero.
    const auto first = static_cast<size_t>(std::max(0.0, start) * m_rate);
    const auto count = static_cast<size_t>(duration * m_rate);
    if (m_samples.size() < first + count) {
        m_samples.resize(first + count, 0.0f);
    }
    // Seeding from the start sample gives noise tones at different positions different patterns,
    // yet the same ones on every run.
    std::uint32_t noiseState = 0x9e3779b9u ^ static_cast<std::uint32_t>(first);
    double phase = 0.0;
    const double release = std::min(0.01, duration * 0.2);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / m_rate;
        const double freq = frequency + (endFrequency - frequency) * (t / duration);
        // Phase is accumulated step by step because the frequency may glide; multiplying the
        // current frequency by t would bend the pitch wrongly.
        phase += freq / m_rate;
        // The level rises linearly during the attack, then decays exponentially: one decaySeconds
        // after the attack it is down to about 37 percent.
        double env = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
        env *= std::exp(-std::max(0.0, t - attack) / decay);
        // A short fade at the very end avoids a click when the note is cut.
        env *= std::min(1.0, (duration - t) / release);
        m_samples[first + i] +=
            static_cast<float>(env) * tone.gain * oscillator(tone.wave, phase, noiseState);
    }
}

void Sound::setLength(double seconds) {
    m_samples.resize(static_cast<size_t>(seconds * m_rate), 0.0f);
}

void Sound::normalize(float peak) {
    float loudest = 0.0f;
    for (float s : m_samples) {
        loudest = std::max(loudest, std::fabs(s));
    }
    // A silent or empty buffer has no peak to scale from, and dividing by zero would fill it with
    // invalid values.
    if (loudest <= 0.0f) {
        return;
    }
    for (float& s : m_samples) {
        s *= peak / loudest;
    }
}

std::vector<unsigned char> Sound::wavBytes() const {
    const auto dataBytes = static_cast<std::uint32_t>(m_samples.size() * 2);
    std::vector<unsigned char> out = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8 leading bytes, so the 44-byte header contributes 36.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(m_rate));
    put32(out, static_cast<std::uint32_t>(m_rate * 2));
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (float s : m_samples) {
        // Clamping comes before the conversion because samples above 1 would not fit in 16 bits;
        // full scale maps to 32767 and -32767.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        put16(out, static_cast<std::uint16_t>(v));
    }
    return out;
}

bool Sound::writeWav(const std::string& path) const {
    const std::vector<unsigned char> bytes = wavBytes();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers both
    // opening and writing.
    if (!out) {
        std::fprintf(stderr, "artkit: cannot write '%s'\n", path.c_str());
        return false;
    }
    return true;
}

double noteFrequency(int midiNote) {
    // Note 69 is 440 Hz and every 12 notes double it, so 81 gives 880 Hz.
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

}  // namespace artkit

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace artkit {

/// The shape of one oscillator cycle.
enum class Wave { Sine, Triangle, Square, Saw, Noise };

/// One note of a sound; the defaults make a short, soft A4 sine.
struct ToneDef {
    /// When the note starts, in seconds from the start of the sound.
    double startSeconds = 0.0;
    /// How long the note lasts, in seconds.
    double durationSeconds = 0.1;
    /// Pitch at the start, in hertz.
    double frequency = 440.0;
    /// Pitch at the end, in hertz, glided to linearly; unset keeps `frequency` throughout.
    std::optional<double> endFrequency;
    /// The oscillator's wave.
    Wave wave = Wave::Sine;
    /// Loudness at the top of the envelope, from 0 to 1.
    float gain = 0.5f;
    /// Time of the linear rise to full loudness, in seconds (0: none).
    double attackSeconds = 0.0;
    /// Time constant of the exponential decay after the attack, in seconds.
    double decaySeconds = 0.1;
};

/// A mono sound being built, as float samples from -1 to 1.
class Sound {
public:
    /// An empty sound at the given sample rate in hertz.
    explicit Sound(int sampleRate);

    /// Sample rate in hertz.
    int sampleRate() const { return m_rate; }
    /// Length in seconds.
    double seconds() const { return static_cast<double>(m_samples.size()) / m_rate; }
    /// The samples.
    const std::vector<float>& samples() const { return m_samples; }

    /// Mixes the note `tone` into the sound, lengthening it as needed.
    void addTone(const ToneDef& tone);
    /// Pads the sound with silence to exactly seconds long (cuts it if longer).
    void setLength(double seconds);
    /// Scales the sound so that its loudest sample has the given magnitude.
    void normalize(float peak);

    /// The 16-bit mono PCM WAV file bytes of the sound.
    std::vector<unsigned char> wavBytes() const;
    /// Writes the sound as a 16-bit mono WAV file; false (and one line on stderr) on failure.
    [[nodiscard]] bool writeWav(const std::string& path) const;

private:
    int m_rate;
    std::vector<float> m_samples;
};

/// The frequency in hertz of a MIDI note number (69 = A4 = 440 Hz).
double noteFrequency(int midiNote);

}  // namespace artkit

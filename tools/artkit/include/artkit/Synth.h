#pragma once

#include <string>
#include <vector>

namespace artkit {

/// The shape of one oscillator cycle.
enum class Wave { Sine, Triangle, Square, Saw, Noise };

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

    /// Adds a note starting at start seconds: frequency in hertz (glide linearly to endFrequency), a quick
    /// attack and an exponential decay with the given time constant, all in seconds.
    void addTone(double start, double duration, double frequency, double endFrequency, Wave wave, float gain,
                 double attack, double decay);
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

/*
 * Renders tones into a Sound and checks the samples or the WAV bytes that come out. Most tests
 * fill a ToneDef, add it to a Sound of a chosen rate and compare counts and peaks with seconds
 * times rate. Fields left unset matter, since the defaults also shape the expected numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "artkit/Synth.h"

namespace {

using artkit::Sound;
using artkit::ToneDef;
using artkit::Wave;

// The top byte is cast before its shift, because 0x80 or more shifted by 24 does not fit a signed
// int. The index is unchecked, so at + 3 must be in range.
std::uint32_t le32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(Synth, WavHeaderDescribesMono16BitPcm) {
    Sound s(22050);
    ToneDef tone;
    tone.durationSeconds = 0.5;
    tone.attackSeconds = 0.01;
    tone.decaySeconds = 0.2;
    s.addTone(tone);
    const auto bytes = s.wavBytes();
    // Half a second at 22050 is 11025 samples of two bytes, after a 44-byte header. A wrong size
    // stops the test before the fixed offsets are read.
    ASSERT_EQ(bytes.size(), 44u + 2u * 11025u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(bytes[20] | (bytes[21] << 8), 1);  // PCM
    EXPECT_EQ(bytes[22] | (bytes[23] << 8), 1);  // mono
    EXPECT_EQ(le32(bytes, 24), 22050u);
    EXPECT_EQ(le32(bytes, 28), 44100u);
    EXPECT_EQ(bytes[34] | (bytes[35] << 8), 16);
    EXPECT_EQ(le32(bytes, 40), 2u * 11025u);
}

TEST(Synth, NormalizeSetsThePeakAndLengthPadsWithSilence) {
    Sound s(8000);
    ToneDef tone;
    tone.frequency = 200.0;
    tone.wave = Wave::Square;
    tone.gain = 0.2f;
    tone.decaySeconds = 10.0;
    s.addTone(tone);
    s.setLength(0.25);
    s.normalize(0.5f);
    ASSERT_EQ(s.samples().size(), 2000u);
    float peak = 0.0f;
    for (float v : s.samples()) {
        peak = std::max(peak, std::fabs(v));
    }
    EXPECT_NEAR(peak, 0.5f, 1e-5f);
    // The default tone lasts 0.1 seconds, 800 samples at 8000; scaling must leave the padding
    // exactly zero.
    for (size_t i = 800; i < 2000; ++i) {
        EXPECT_EQ(s.samples()[i], 0.0f) << i;
    }
}

TEST(Synth, DefaultToneIsAShortSoftNoteThatStartsOnTime) {
    Sound s(8000);
    ToneDef tone;
    tone.startSeconds = 0.05;
    s.addTone(tone);
    ASSERT_EQ(s.samples().size(), 1200u);
    float peak = 0.0f;
    for (size_t i = 0; i < s.samples().size(); ++i) {
        if (i < 400) {
            EXPECT_EQ(s.samples()[i], 0.0f) << i;
        }
        peak = std::max(peak, std::fabs(s.samples()[i]));
    }
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 0.5f);
}

// Without an end frequency the pitch holds; with one the note glides to it.
TEST(Synth, EndFrequencyUnsetHoldsThePitch) {
    const auto samples = [](std::optional<double> endFrequency) {
        Sound s(8000);
        ToneDef tone;
        tone.frequency = 300.0;
        tone.endFrequency = endFrequency;
        s.addTone(tone);
        return s.samples();
    };
    EXPECT_EQ(samples(std::nullopt), samples(300.0));
    EXPECT_NE(samples(std::nullopt), samples(900.0));
}

TEST(Synth, NotesFollowEqualTemperament) {
    EXPECT_DOUBLE_EQ(artkit::noteFrequency(69), 440.0);
    // Note 60 is nine semitones under 69: 440 * 2^(-9/12) = 261.6256.
    EXPECT_NEAR(artkit::noteFrequency(60), 261.6256, 1e-3);
    EXPECT_NEAR(artkit::noteFrequency(81), 880.0, 1e-9);
}

}  // namespace

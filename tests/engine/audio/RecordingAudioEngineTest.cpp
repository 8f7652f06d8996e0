/*
 * Checks the audio engine that logs each command and passes it on to a target engine. One helper
 * issues a fixed run of commands, and the tests compare the resulting log as text, as fields and
 * as argument lists. Recorders are stacked on each other or on the silent engine, which supplies
 * the effect ids and the music state.
 */
#include "engine/audio/RecordingAudioEngine.h"

#include "engine/audio/null/NullAudioEngine.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace engine {
namespace {

// A recorder handed another recorder must wrap it, never copy it.
static_assert(!std::is_copy_constructible_v<RecordingAudioEngine>);
// Asserted on the interface too, so one engine's state cannot be assigned over another's through
// base references.
static_assert(!std::is_copy_assignable_v<AudioEngine>);

// Every call of the interface once, with arguments other than the defaults.
void callEverything(AudioEngine& audio) {
    audio.preloadBackgroundMusic("BGM_main.mp3");
    audio.preloadEffect("SE_Enter.wav");
    audio.playBackgroundMusic("BGM_main.mp3", true);
    // The id is kept because the stop below has to name this effect and not the looping one.
    const unsigned first = audio.playEffect("SE_Enter.wav", false, 1.0f, 0.0f, 1.0f);
    audio.playEffect("SE_Move.wav", true, 0.5f, -1.0f, 0.25f);
    audio.stopEffect(first);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    audio.unloadEffect("SE_Move.wav");
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic(true);
}

TEST(RecordingAudioEngineTest, RecordsEveryCallInOrderWithItsArguments) {
    NullAudioEngine silence;
    RecordingAudioEngine audio(silence);
    callEverything(audio);
    const std::vector<std::string> expected = {
        "preloadBackgroundMusic BGM_main.mp3",
        "preloadEffect SE_Enter.wav",
        "playBackgroundMusic BGM_main.mp3 loop=1",
        "playEffect SE_Enter.wav loop=0 pitch=1 pan=0 gain=1 id=1",
        "playEffect SE_Move.wav loop=1 pitch=0.5 pan=-1 gain=0.25 id=2",
        "stopEffect id=1",
        "pauseAllEffects",
        "resumeAllEffects",
        "stopAllEffects",
        "unloadEffect SE_Move.wav",
        "pauseBackgroundMusic",
        "resumeBackgroundMusic",
        "stopBackgroundMusic release=1",
    };
    EXPECT_EQ(audio.describeCalls(), expected);
    // Index 4 is the fifth command, the second playEffect, whose arguments all differ from the
    // defaults.
    const AudioCall& call = audio.calls()[4];
    EXPECT_EQ(call.operation, "playEffect");
    EXPECT_EQ(call.file, "SE_Move.wav");
    EXPECT_TRUE(call.flag);
    EXPECT_FLOAT_EQ(call.pitch, 0.5f);
    EXPECT_FLOAT_EQ(call.pan, -1.0f);
    EXPECT_FLOAT_EQ(call.gain, 0.25f);
    audio.clearCalls();
    EXPECT_TRUE(audio.calls().empty());
}

TEST(RecordingAudioEngineTest, PassesEveryCallOnWithTheSameArguments) {
    NullAudioEngine silence;
    RecordingAudioEngine inner(silence);
    // Passed as the interface type on purpose: given the recorder itself, overload resolution
    // would prefer the copy constructor, which is ruled out above, and the line would not compile.
    AudioEngine& target = inner;
    RecordingAudioEngine outer(target);
    callEverything(outer);
    EXPECT_EQ(inner.describeCalls(), outer.describeCalls());
    // Two empty logs would also be equal, so the count proves that all 13 commands of the helper
    // were recorded.
    EXPECT_EQ(outer.calls().size(), 13u);
}

TEST(RecordingAudioEngineTest, RecordsTheTargetsEffectIdsAndAsksItWhetherMusicPlays) {
    NullAudioEngine silence;
    // Uses up id 1 on the target, so the 2 expected below shows that the recorder reports the
    // target's id; a count of its own would give 1.
    silence.playEffect("SE_Count.wav");
    RecordingAudioEngine audio(silence);
    EXPECT_EQ(audio.playEffect("SE_Clear.mp3"), 2u);
    EXPECT_EQ(audio.calls().back().id, 2u);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("BGM_main.mp3", true);
    EXPECT_TRUE(silence.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.calls().size(), 2u) << "the query is not recorded";
}

TEST(RecordingAudioEngineTest, TheDefaultArgumentsAreTheInterfaces) {
    NullAudioEngine silence;
    RecordingAudioEngine recorder(silence);
    // Default arguments are taken from the static type of the call, so calling through the
    // interface tests its defaults and not any the recorder might declare.
    AudioEngine& audio = recorder;
    audio.playBackgroundMusic("BGM_main.mp3");
    audio.playEffect("SE_Enter.wav");
    audio.stopBackgroundMusic();
    EXPECT_EQ(recorder.describeCalls(), (std::vector<std::string>{
                                            "playBackgroundMusic BGM_main.mp3 loop=0",
                                            "playEffect SE_Enter.wav loop=0 pitch=1 pan=0 gain=1 id=1",
                                            "stopBackgroundMusic release=0",
                                        }));
}

TEST(RecordingAudioEngineTest, ArgumentsAreTheOnesPassedInOrder) {
    NullAudioEngine silence;
    RecordingAudioEngine audio(silence);
    callEverything(audio);
    // Each row holds what the caller passed, so the id returned by playEffect is absent, while the
    // id given to stopEffect appears as 1. The fractions 0.5 and 0.25 are exact in binary, so
    // float arguments compare equal to these doubles.
    const std::vector<ValueVector> expected = {
        {"BGM_main.mp3"},
        {"SE_Enter.wav"},
        {"BGM_main.mp3", true},
        {"SE_Enter.wav", false, 1.0, 0.0, 1.0},
        {"SE_Move.wav", true, 0.5, -1.0, 0.25},
        {1},
        {},
        {},
        {},
        {"SE_Move.wav"},
        {},
        {},
        {true},
    };
    // Stops the test on a length mismatch, since the loop indexes the calls by the expected size.
    ASSERT_EQ(audio.calls().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(audio.calls()[i].arguments(), expected[i]) << audio.calls()[i].describe();
    }
}

}  // namespace
}  // namespace engine

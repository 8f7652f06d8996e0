/*
 * Checks the silent audio engine, which plays nothing but still hands out effect ids and tracks
 * the music state, and how the shared engine instance is chosen.
 */
#include "engine/audio/null/NullAudioEngine.h"

#include "engine/audio/RecordingAudioEngine.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(NullAudioEngineTest, EffectIdsCountUpFromOne) {
    NullAudioEngine audio;
    EXPECT_EQ(audio.playEffect("SE_Enter.wav"), 1u);
    EXPECT_EQ(audio.playEffect("SE_Move.wav", true, 0.5f, -1.0f, 0.25f), 2u);
    audio.stopEffect(1);
    // Stopping effect 1 does not free its id, so the count goes on to 3.
    EXPECT_EQ(audio.playEffect("SE_Enter.wav"), 3u);
}

TEST(NullAudioEngineTest, TracksWhetherMusicPlays) {
    NullAudioEngine audio;
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("BGM_Ending_title.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "BGM_Ending_title.mp3");
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Resuming works only on paused music; after a stop there is nothing to bring back.
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST(AudioEngineTest, TheInstanceIsTheOneTheHostSetOrABuiltInNullEngine) {
    AudioEngine& builtIn = AudioEngine::getInstance();
    EXPECT_NE(dynamic_cast<NullAudioEngine*>(&builtIn), nullptr);
    NullAudioEngine silence;
    RecordingAudioEngine mine(silence);
    AudioEngine::setInstance(&mine);
    EXPECT_EQ(&AudioEngine::getInstance(), &mine);
    AudioEngine::getInstance().playEffect("SE_Clear.mp3");
    EXPECT_EQ(mine.calls().size(), 1u);
    // Passing null brings the built-in engine back. It also has to happen before the test returns,
    // as the shared pointer would otherwise refer to a destroyed local.
    AudioEngine::setInstance(nullptr);
    EXPECT_EQ(&AudioEngine::getInstance(), &builtIn);
}

}  // namespace
}  // namespace engine

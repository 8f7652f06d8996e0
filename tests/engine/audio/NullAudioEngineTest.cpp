#include "engine/audio/NullAudioEngine.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(NullAudioEngineTest, RecordsEveryCallInOrderWithItsArguments) {
    NullAudioEngine audio;
    audio.preloadBackgroundMusic("BGM_main.mp3");
    audio.preloadEffect("SE_Enter.wav");
    audio.playBackgroundMusic("BGM_main.mp3", true);
    const unsigned first = audio.playEffect("SE_Enter.wav", false, 1.0f, 0.0f, 1.0f);
    const unsigned second = audio.playEffect("SE_Move.wav", true, 0.5f, -1.0f, 0.25f);
    audio.stopEffect(first);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    audio.unloadEffect("SE_Move.wav");
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic(true);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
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
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST(AudioEngineTest, TheInstanceIsTheOneTheHostSetOrABuiltInNullEngine) {
    AudioEngine& builtIn = AudioEngine::getInstance();
    EXPECT_NE(dynamic_cast<NullAudioEngine*>(&builtIn), nullptr);
    NullAudioEngine mine;
    AudioEngine::setInstance(&mine);
    EXPECT_EQ(&AudioEngine::getInstance(), &mine);
    AudioEngine::getInstance().playEffect("SE_Clear.mp3");
    EXPECT_EQ(mine.calls().size(), 1u);
    AudioEngine::setInstance(nullptr);
    EXPECT_EQ(&AudioEngine::getInstance(), &builtIn);
}

}  // namespace
}  // namespace engine

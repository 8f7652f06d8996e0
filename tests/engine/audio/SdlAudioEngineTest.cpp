/*
 * Runs the SDL audio engine over small fixture sounds, as effects and as background music, without
 * needing a sound card. SetUp points the file utilities at the audio fixtures before it creates
 * the engine, and TearDown drops the engine before it destroys those utilities. The tests watch
 * the log as well as the answers: a run that works must leave it empty, while a file that is
 * missing must leave a warning.
 */
#include "engine/audio/sdl/SdlAudioEngine.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

class SdlAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CI machines have no sound card; the dummy driver plays into nothing at real speed.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // An instance left by an earlier test goes first, so that its asset root and search paths
        // do not carry over.
        FileUtils::destroyInstance();
        FileUtils::getInstance().setAssetRoot(ZENTROVA_FIXTURE_DIR);
        FileUtils::getInstance().setSearchPaths({"audio"});
        m_audio = SdlAudioEngine::create();
        ASSERT_NE(m_audio, nullptr);
    }
    void TearDown() override {
        m_audio.reset();
        FileUtils::destroyInstance();
    }

    std::unique_ptr<SdlAudioEngine> m_audio;
};

TEST_F(SdlAudioEngineTest, LoadsAndPlaysWavAndMp3Effects) {
    LogCapture capture;
    for (const char* file : {"tone.wav", "tone.mp3"}) {
        m_audio->preloadEffect(file);
        EXPECT_TRUE(m_audio->isEffectLoaded(file)) << file;
        const unsigned id = m_audio->playEffect(file, false, 1.0f, 0.5f, 0.8f);
        // Id 0 is the answer for an effect that did not start, as the missing file below shows.
        EXPECT_NE(id, 0u) << file;
        m_audio->stopEffect(id);
    }
    const unsigned looping = m_audio->playEffect("tone.wav", true);
    EXPECT_NE(looping, 0u);
    m_audio->pauseAllEffects();
    m_audio->resumeAllEffects();
    m_audio->stopAllEffects();
    m_audio->unloadEffect("tone.wav");
    EXPECT_FALSE(m_audio->isEffectLoaded("tone.wav"));
    // The message is streamed only when the check fails, so front() is never asked of an empty
    // list.
    EXPECT_TRUE(capture.records().empty()) << capture.records().front().message;
}

TEST_F(SdlAudioEngineTest, PlaysPausesResumesAndStopsMp3AndWavMusic) {
    LogCapture capture;
    for (const char* file : {"tone.mp3", "tone.wav"}) {
        m_audio->preloadBackgroundMusic(file);
        EXPECT_TRUE(m_audio->isMusicLoaded(file)) << file;
        m_audio->playBackgroundMusic(file, true);
        EXPECT_TRUE(m_audio->isBackgroundMusicPlaying()) << file;
        m_audio->pauseBackgroundMusic();
        EXPECT_FALSE(m_audio->isBackgroundMusicPlaying()) << file;
        m_audio->resumeBackgroundMusic();
        EXPECT_TRUE(m_audio->isBackgroundMusicPlaying()) << file;
        // With true the music is unloaded as well as stopped, which the isMusicLoaded check below
        // relies on.
        m_audio->stopBackgroundMusic(true);
        EXPECT_FALSE(m_audio->isBackgroundMusicPlaying()) << file;
        EXPECT_FALSE(m_audio->isMusicLoaded(file)) << file;
    }
    EXPECT_TRUE(capture.records().empty()) << capture.records().front().message;
}

TEST_F(SdlAudioEngineTest, AMissingFileIsAWarningAndNothingPlays) {
    LogCapture capture;
    EXPECT_EQ(m_audio->playEffect("SE_Missing.wav"), 0u);
    m_audio->playBackgroundMusic("BGM_missing.mp3", true);
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
    // One line for the effect and one for the music. The assert also keeps the loop from passing
    // over an empty list.
    ASSERT_EQ(capture.records().size(), 2u);
    for (const LogRecord& record : capture.records()) {
        EXPECT_EQ(record.priority, LogPriority::Warn);
        EXPECT_NE(record.message.find("not found"), std::string::npos) << record.message;
    }
}

}  // namespace
}  // namespace engine

/*
 * Tests the game's shared helpers for sound, time text and frame animations. The sound tests read
 * back what a recording audio engine was asked to do, with the player's sound setting on and off.
 * The animation tests load a sprite sheet first and compare frame names, then run the action on a
 * sprite under a harness that advances time by hand. The time test needs neither and uses a plain
 * table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Common/PrivateUserDefault.h"
#include "GameTestSupport.h"
#include "engine/action/Animate.h"
#include "engine/action/Animation.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/HeadlessHarness.h"

namespace {

class CommonFunctionSound : public ::testing::Test {
protected:
    gametest::GameEnvironment environment;
    // Refers into `environment`, so it must stay declared after it: members are initialised in
    // order of declaration.
    engine::RecordingAudioEngine& audio = environment.audio();
};

// Nothing here turns sound on, so the test depends on the environment starting with it on.
TEST_F(CommonFunctionSound, PlaysWhenSoundIsOn) {
    const unsigned first = CommonFunction::myEffectPlayWithFile("SE_Enter.wav");
    const unsigned second = CommonFunction::myEffectPlayWithFile("SE_Move.wav", true);
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_main.mp3");
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Ending_title.mp3", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    // The ids come from the return values because the engine assigns them. Calls without the
    // second argument must show loop=0.
    EXPECT_EQ(
        audio.describeCalls(),
        (std::vector<std::string>{
            "playEffect SE_Enter.wav loop=0 pitch=1 pan=0 gain=1 id=" + std::to_string(first),
            "playEffect SE_Move.wav loop=1 pitch=1 pan=0 gain=1 id=" + std::to_string(second),
            "playBackgroundMusic BGM_main.mp3 loop=0", "playBackgroundMusic BGM_Ending_title.mp3 loop=1"}));
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

TEST_F(CommonFunctionSound, SoundOffPlaysNothingAndReturnsZero) {
    PrivateUserDefault::setSound(false);
    EXPECT_EQ(CommonFunction::myEffectPlayWithFile("SE_Enter.wav"), 0u);
    EXPECT_EQ(CommonFunction::myEffectPlayWithFile("SE_Clear.mp3", true), 0u);
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_main.mp3");
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_main.mp3", true);
    // With sound off, the helpers must not reach the audio engine at all, looping or not.
    EXPECT_TRUE(audio.calls().empty());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    // Nothing was queued: switching sound back on replays nothing.
    PrivateUserDefault::setSound(true);
    EXPECT_TRUE(audio.calls().empty());
}

TEST_F(CommonFunctionSound, StoppingWorksWhateverTheSetting) {
    for (bool soundOnWhenStopping : {true, false}) {
        // Sound has to be on while the music and effect start, or there would be nothing to stop.
        // The setting under test is applied afterwards.
        PrivateUserDefault::setSound(true);
        CommonFunction::myBackgroundMusicPlayWithFile("BGM_Ending_title.mp3", true);
        CommonFunction::myEffectPlayWithFile("SE_Count.wav", true);
        ASSERT_TRUE(audio.isBackgroundMusicPlaying());
        PrivateUserDefault::setSound(soundOnWhenStopping);
        // Forgets the two play calls, so the comparison below sees just the stops.
        audio.clearCalls();

        CommonFunction::stopBackPlayMusic();
        CommonFunction::stopAllMyEffects();
        EXPECT_EQ(audio.describeCalls(),
                  (std::vector<std::string>{"stopBackgroundMusic release=0", "stopAllEffects"}))
            << "sound on: " << soundOnWhenStopping;
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    }
}

TEST(CommonFunction, FormatTimeString) {
    // The text is whole seconds and hundredths, cut rather than rounded: 12.345 gives 12:34, and
    // 59.999 gives 59:99 without carrying over. Seconds are not split into minutes, so 123.45
    // gives 123:45. The float 2.01f lies slightly below 2.01, so cutting its exact value would
    // give 02:00; the expected 02:01 guards against that.
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {0.0f, "00:00"},     {12.345f, "12:34"}, {5.5f, "05:50"},   {2.01f, "02:01"},
        {123.45f, "123:45"}, {59.999f, "59:99"}, {0.009f, "00:00"}, {1.0f, "01:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonFunction::getFormatTimeString(c.seconds), c.text) << c.seconds;
    }
}

class CommonFunctionAnimation : public ::testing::Test {
protected:
    // GoogleTest calls this after the fixture's members are built, so the environment and harness
    // exist when the sheet is loaded. `ASSERT_TRUE` makes a failed load stop the test before its
    // body runs.
    void SetUp() override {
        ASSERT_TRUE(
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("images/main_gameimage.plist"));
    }

    static std::vector<std::string> namesOf(const engine::Animation& animation) {
        return animation.getFrameNames();
    }

    gametest::GameEnvironment environment;
    engine::HeadlessHarness harness{engine::Size{640, 960}};
};

TEST_F(CommonFunctionAnimation, NumberedFramesCountUpAndDown) {
    // Both ends are included and the order follows the arguments: 4 to 2 counts down through three
    // frames, and 3 to 3 gives one.
    const struct {
        const char* format;
        int from;
        int to;
        std::vector<std::string> names;
    } cases[] = {
        {"anim_%d.png", 1, 5, {"anim_1.png", "anim_2.png", "anim_3.png", "anim_4.png", "anim_5.png"}},
        {"anim_%d.png", 5, 1, {"anim_5.png", "anim_4.png", "anim_3.png", "anim_2.png", "anim_1.png"}},
        {"anim_%d.png", 3, 3, {"anim_3.png"}},
        {"anim_%d.png", 4, 2, {"anim_4.png", "anim_3.png", "anim_2.png"}},
    };
    for (const auto& c : cases) {
        engine::Animation* animation = CommonFunction::createAnimation(c.format, c.from, c.to, 0.1f);
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(namesOf(*animation), c.names) << c.from << " to " << c.to;
        EXPECT_EQ(animation->getFrames().size(), c.names.size());
        EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.1f);
        // One pass without restoring the first picture is what lets a sprite rest on the last
        // frame, as `AnimateKeepsTheLastFrame` checks.
        EXPECT_EQ(animation->getLoops(), 1u);
        EXPECT_FALSE(animation->getRestoreOriginalFrame());
    }
}

TEST_F(CommonFunctionAnimation, PaddedFormatAndNameList) {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    // Registers existing pictures a second time under padded names, so the %02d format has frames
    // to find on both sides of the step from one digit to two. The test expects these names back,
    // not the original ones.
    cache.addSpriteFrame(engine::RefPtr<engine::SpriteFrame>(cache.getSpriteFrameByName("anim_1.png")),
                         "car_09.png");
    cache.addSpriteFrame(engine::RefPtr<engine::SpriteFrame>(cache.getSpriteFrameByName("anim_2.png")),
                         "car_10.png");
    engine::Animation* padded = CommonFunction::createAnimation("car_%02d.png", 9, 10, 0.05f);
    EXPECT_EQ(namesOf(*padded), (std::vector<std::string>{"car_09.png", "car_10.png"}));

    engine::Animation* listed =
        CommonFunction::createAnimation({"anim_2.png", "anim_5.png", "anim_2.png"}, 0.2f);
    EXPECT_EQ(namesOf(*listed), (std::vector<std::string>{"anim_2.png", "anim_5.png", "anim_2.png"}));
    // The repeated frame counts twice: three entries of 0.2 seconds make 0.6.
    EXPECT_FLOAT_EQ(listed->getDuration(), 0.6f);
}

TEST_F(CommonFunctionAnimation, MissingFrameIsSkippedWithALogLine) {
    engine::LogCapture log;
    engine::Animation* animation = CommonFunction::createAnimation("anim_%d.png", 4, 7, 0.1f);
    // Frames 4 to 7 are requested but 6 and 7 do not exist. The animation keeps the two it found,
    // and each missing name is logged once.
    EXPECT_EQ(namesOf(*animation), (std::vector<std::string>{"anim_4.png", "anim_5.png"}));
    EXPECT_EQ(log.count("anim_6.png"), 1);
    EXPECT_EQ(log.count("anim_7.png"), 1);
}

// Run on a sprite, the animate action ends on the last frame instead of going back to the first.
TEST_F(CommonFunctionAnimation, AnimateKeepsTheLastFrame) {
    // Covers both overloads: the name list, and the numbered format counting down.
    for (bool fromList : {false, true}) {
        engine::Scene* scene = engine::Scene::create();
        // Starts on a picture outside the animation, so the first check can pass only if the
        // action has changed it.
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("pause_bg.png");
        ASSERT_NE(sprite, nullptr);
        scene->addChild(sprite);
        engine::Director::getInstance()->replaceScene(scene);
        harness.step(1);

        engine::Animate* animate = fromList
                                       ? CommonFunction::createAnimate({"anim_1.png", "anim_3.png"}, 0.1f)
                                       : CommonFunction::createAnimate("anim_%d.png", 3, 1, 0.1f);
        ASSERT_NE(animate, nullptr);
        sprite->runAction(animate);
        // 0.05 seconds falls within the first frame's 0.1.
        harness.advance(0.05);
        EXPECT_EQ(sprite->getSpriteFrameName(), fromList ? "anim_1.png" : "anim_3.png");
        // The total of 0.55 seconds is past the end of both animations, which last 0.2 and 0.3, so
        // the action must be gone and the last frame still showing.
        harness.advance(0.5);
        EXPECT_EQ(sprite->getSpriteFrameName(), fromList ? "anim_3.png" : "anim_1.png");
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    }
}

}  // namespace

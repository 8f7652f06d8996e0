/*
 * Plays two-frame animations on a sprite and checks which frame name it shows as time passes. The
 * sprite starts on "turned.png", which is not part of the animation, so a restored original can be
 * told from a frame left over. The tests cover timing, loops, early stopping and missing frames.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/action/Animate.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

class AnimateTest : public RenderFixture {
protected:
    // Builds "red.png" followed by "trim.png", so an Animate made from it lasts 2 * delay * loops
    // seconds. The checks are EXPECT because ASSERT needs a function that returns void.
    Animation* makeAnimation(float delay, unsigned loops, bool restore) {
        Animation* animation = Animation::create();
        EXPECT_TRUE(animation->addSpriteFrameWithName("red.png"));
        EXPECT_TRUE(animation->addSpriteFrameWithName("trim.png"));
        animation->setDelayPerUnit(delay);
        animation->setLoops(loops);
        animation->setRestoreOriginalFrame(restore);
        return animation;
    }
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayThenRestoresTheOriginal) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("turned.png");
    m_scene->addChild(sprite);
    Animate* animate = Animate::create(makeAnimation(0.1f, 1, true));
    ASSERT_TRUE(animate);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.2f);
    sprite->runAction(animate);

    // The samples at 0.05, 0.15 and 0.25 s lie between the changes at 0.1 and 0.2 s, so rounding
    // of the frame times cannot alter the result.
    m_harness->step(3);  // 0.05 s
    EXPECT_EQ(sprite->getSpriteFrameName(), "red.png");
    // The content size follows the frame shown: 4 by 4 here, and back to 4 by 2 once the original
    // returns.
    EXPECT_EQ(sprite->getContentSize(), Size(4, 4));
    m_harness->step(6);  // 0.15 s
    EXPECT_EQ(sprite->getSpriteFrameName(), "trim.png");
    m_harness->step(6);  // 0.25 s: done
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(sprite->getSpriteFrameName(), "turned.png");
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
}

TEST_F(AnimateTest, LoopsAndKeepsTheLastFrameWithoutRestore) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("turned.png");
    m_scene->addChild(sprite);
    Animate* animate = Animate::create(makeAnimation(0.1f, 2, false));
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    sprite->runAction(animate);
    std::vector<std::string> shown;
    // Thirty frames are 0.5 s, longer than the 0.4 s of both loops. Only changes are logged, so a
    // return to "turned.png" at the end would appear as a fifth entry.
    for (int frame = 0; frame < 30; ++frame) {
        m_harness->step();
        if (shown.empty() || shown.back() != sprite->getSpriteFrameName()) {
            shown.push_back(sprite->getSpriteFrameName());
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"red.png", "trim.png", "red.png", "trim.png"}));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, StoppedAnimationRestoresTheOriginalFrame) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("turned.png");
    m_scene->addChild(sprite);
    sprite->runAction(Animate::create(makeAnimation(1.0f, 1, true)));
    m_harness->step(2);
    EXPECT_EQ(sprite->getSpriteFrameName(), "red.png");
    // The animation would run for 2 s, so the original comes back through the stop and not through
    // its normal end.
    sprite->stopAllActions();
    EXPECT_EQ(sprite->getSpriteFrameName(), "turned.png");
}

TEST_F(AnimateTest, FramesMissingFromTheCacheAreRefused) {
    Animation* animation = Animation::create();
    EXPECT_FALSE(animation->addSpriteFrameWithName("no_such_frame.png"));
    animation->addSpriteFrame(nullptr);
    EXPECT_TRUE(animation->getFrames().empty());
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    SpriteFrame* red = SpriteFrameCache::getInstance().getSpriteFrameByName("red.png");
    // The null entry is skipped, leaving two frames.
    Animation* fromFrames = Animation::createWithSpriteFrames({red, nullptr, red}, 0.5f, 3);
    EXPECT_EQ(fromFrames->getFrames().size(), 2u);
    // The animation's own duration is one pass, 2 * 0.5 s. The three loops are not included here,
    // whereas the duration of an Animate does include them.
    EXPECT_FLOAT_EQ(fromFrames->getDuration(), 1.0f);
    EXPECT_EQ(fromFrames->getLoops(), 3u);
}

}  // namespace
}  // namespace engine

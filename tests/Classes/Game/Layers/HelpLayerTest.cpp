/*
 * Exercises the help overlay on a launched game: its layout, the pulsing caption, the tap that
 * fades it out and starts the game, and the release of its images. The fixture tests add the
 * overlay to the scene under tag 7 and find its parts by their own tags, then step the harness to
 * move the animations on. The last test works without the fixture, launching a game for each
 * window size to check how the picture is scaled.
 */
#include "Game/Layers/HelpLayer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "LaunchedGame.h"
#include "Scenes/HelpDelegate.h"
#include "engine/app/Director.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/io/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace {

// Counts the calls instead of setting a flag, so that a second start would show up.
class CountingStarter : public HelpDelegate {
public:
    void startGame() override { ++starts; }
    int starts = 0;
};

class HelpLayerTest : public gametest::ScreenFixture {
protected:
    // A failed create is recorded with EXPECT and returned as null, since ASSERT cannot be used in
    // a function that returns a value. Callers therefore assert on the result before using it.
    HelpLayer* addOverlay(HelpDelegate* delegate) {
        auto* overlay = HelpLayer::create();
        EXPECT_NE(overlay, nullptr);
        if (overlay != nullptr) {
            overlay->setDelegate(delegate);
            scene->addChild(overlay, 7, 7);
        }
        return overlay;
    }

    // Gives null both when no child has the tag and when the child is not a sprite, so one null
    // check in the caller covers both.
    engine::Sprite* child(engine::Node* overlay, int tag) {
        return dynamic_cast<engine::Sprite*>(overlay->getChildByTag(tag));
    }
};

TEST_F(HelpLayerTest, BuildsTheDimmedBackgroundPictureAndCaption) {
    HelpLayer* overlay = addOverlay(nullptr);
    ASSERT_NE(overlay, nullptr);

    auto* background = dynamic_cast<engine::LayerColor*>(overlay->getChildByTag(1));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getLocalZOrder(), 1);
    EXPECT_EQ(background->getOpacity(), 180);
    EXPECT_EQ(background->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_FLOAT_EQ(background->getContentSize().width, 320.0f);
    EXPECT_FLOAT_EQ(background->getContentSize().height, 480.0f);

    engine::Sprite* picture = child(overlay, 2);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getLocalZOrder(), 2);
    EXPECT_EQ(picture->getSpriteFrameName(), "help_help.png");
    EXPECT_FLOAT_EQ(picture->getPositionX(), 160.0f);
    EXPECT_FLOAT_EQ(picture->getPositionY(), 240.0f);

    engine::Sprite* caption = child(overlay, 3);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getLocalZOrder(), 3);
    EXPECT_EQ(caption->getSpriteFrameName(), "help_taptostart.png");
    EXPECT_FLOAT_EQ(caption->getPositionX(), 160.0f);
    // The caption stands above the picture, its bottom edge 12 points over the picture's top edge.
    EXPECT_FLOAT_EQ(caption->getBoundingBox().getMinY(), picture->getBoundingBox().getMaxY() + 12.0f);
}

TEST_F(HelpLayerTest, CaptionPulsesBetweenDimAndFullEveryOneAndAHalfSeconds) {
    HelpLayer* overlay = addOverlay(nullptr);
    ASSERT_NE(overlay, nullptr);
    engine::Sprite* caption = child(overlay, 3);
    ASSERT_NE(caption, nullptr);
    // Opacity frame by frame over three periods; the darkest frames mark the period.
    std::vector<int> opacity;
    for (int frame = 0; frame < 270; ++frame) {
        harness.step();
        opacity.push_back(caption->getOpacity());
    }
    EXPECT_LE(*std::min_element(opacity.begin(), opacity.end()), 53);
    EXPECT_GE(*std::max_element(opacity.begin(), opacity.end()), 253);
    std::vector<int> darkest;
    for (std::size_t i = 1; i + 1 < opacity.size(); ++i) {
        // A run of equally dark frames counts once, at its last frame: in 52, 52, 54 the first 52
        // fails the strict comparison with its right neighbour and the second passes. The limit of
        // 60 keeps out dips elsewhere in the pulse.
        if (opacity[i] < 60 && opacity[i] <= opacity[i - 1] && opacity[i] < opacity[i + 1]) {
            darkest.push_back(static_cast<int>(i));
        }
    }
    ASSERT_GE(darkest.size(), 2u);
    EXPECT_NEAR(darkest[1] - darkest[0], 90, 1) << "90 frames of 1/60 s";
    // Ease-in: the dimming starts slowly, so halfway through it the caption is still brighter than a linear
    // fade would be.
    EXPECT_GT(opacity[static_cast<std::size_t>(darkest[0] + 67)], 180);
}

TEST_F(HelpLayerTest, TapStartsTheGameOnceAfterTheFadeAndRemovesTheOverlay) {
    CountingStarter starter;
    // The extra reference keeps the overlay alive after it leaves the scene, so its parent and
    // opacity can still be read below. The starter is declared first and so outlives this
    // reference.
    engine::RefPtr<HelpLayer> overlay(addOverlay(&starter));
    ASSERT_TRUE(overlay);
    harness.tap({40.0f, 30.0f});
    harness.step();
    EXPECT_EQ(starter.starts, 0) << "the game starts only after the fade-out";
    EXPECT_EQ(overlay->getParent(), scene);
    EXPECT_TRUE(gametest::hostRequests().empty());
    // This tap lands while the fade-out is still running; the 0.2 s after it are enough for the
    // fade to finish.
    harness.tap({200.0f, 400.0f});
    harness.advance(0.2);
    EXPECT_EQ(starter.starts, 1) << "a second tap during the fade-out starts nothing more";
    EXPECT_EQ(overlay->getParent(), nullptr);
    EXPECT_EQ(scene->getChildByTag(7), nullptr);
    EXPECT_EQ(overlay->getOpacity(), 0);
    EXPECT_EQ(gametest::hostRequests(), (std::vector<std::string>{"showIconAd(0)"}))
        << "the overlay tells the host it went";
}

TEST_F(HelpLayerTest, WithoutDelegateATapOnlyCloses) {
    HelpLayer* overlay = addOverlay(nullptr);
    ASSERT_NE(overlay, nullptr);
    harness.tap({160.0f, 240.0f});
    harness.advance(0.2);
    EXPECT_EQ(scene->getChildByTag(7), nullptr);
}

TEST_F(HelpLayerTest, UnloadsItsSheetWhenDestroyed) {
    HelpLayer* overlay = addOverlay(nullptr);
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("help_help.png"));
    EXPECT_NE(engine::TextureCache::getInstance().getTextureForKey("help_gameimage.png"), nullptr);
    // No reference is held here, so leaving the scene destroys the overlay and `overlay` must not
    // be used after this point.
    harness.tap({160.0f, 240.0f});
    harness.advance(0.2);
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("help_help.png"));
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("help_taptostart.png"));
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureForKey("help_gameimage.png"), nullptr)
        << "its texture goes with its frames";
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("pause_bg.png"))
        << "the start-up sheets stay";
}

}  // namespace

// Across window sizes the picture is at most three quarters of the window high, and never enlarged.
TEST(HelpLayerPicture, IsScaledDownToThreeQuartersOfTheWindowOnly) {
    // Both counters must end above zero; otherwise the chosen sizes would exercise only one side
    // of the limit.
    int scaled = 0;
    int kept = 0;
    // Frames in pixels: portrait ones from short to tall, and a wide landscape one that is only 180 points
    // high.
    const engine::Size frames[] = {{640.0f, 720.0f},  {640.0f, 854.0f},  {640.0f, 960.0f}, {640.0f, 1136.0f},
                                   {640.0f, 1400.0f}, {640.0f, 2000.0f}, {1280.0f, 480.0f}};
    for (const engine::Size& frame : frames) {
        SCOPED_TRACE(frame.height);
        gametest::LaunchedGame game{frame};
        ASSERT_NO_FATAL_FAILURE(game.launch());
        auto* overlay = HelpLayer::create();
        ASSERT_NE(overlay, nullptr);
        // The overlay is never added to a scene, so this reference is what holds it. Being
        // declared after `game`, it is released before the game is torn down.
        engine::RefPtr<HelpLayer> retained(overlay);
        auto* picture = dynamic_cast<engine::Sprite*>(overlay->getChildByTag(2));
        ASSERT_NE(picture, nullptr);
        // The content size ignores scaling while the bounding box includes it, so the two can be
        // compared. In the window 180 points high the limit is 135 points: a taller picture
        // shrinks to that, a shorter one keeps its own height.
        const float natural = picture->getContentSize().height;
        const float limit = engine::Director::getInstance()->getWinSize().height * 0.75f;
        EXPECT_FLOAT_EQ(picture->getBoundingBox().size.height, std::min(natural, limit));
        EXPECT_FLOAT_EQ(picture->getScaleX(), picture->getScaleY());
        (natural > limit ? scaled : kept) += 1;
    }
    EXPECT_GT(scaled, 0) << "no window was small enough to scale the picture";
    EXPECT_GT(kept, 0) << "no window was large enough to keep the picture's size";
}

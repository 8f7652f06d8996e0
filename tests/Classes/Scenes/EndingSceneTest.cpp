/*
 * Opens the result screen in a launched game and checks its layout, score, sounds, host requests
 * and the ways out of it. A test replaces the running scene, steps the harness so that the change
 * takes effect, then finds the parts by tag: 2 for the button menu and 3 for the frame holding
 * caption and score. Taps go through the harness like real touches, and the screen that results is
 * looked up after further steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LaunchedGame.h"
#include "Scenes/EndingScene.h"
#include "Scenes/GameScene.h"
#include "Scenes/SelectScene.h"
#include "engine/base/Log.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace {

using gametest::LaunchedGame;

class EndingSceneTest : public ::testing::Test {
protected:
    // Launches the game anew on each call, so a loop over cases gets a fresh screen every time.
    // The check is EXPECT_NE because the ASSERT macros need a function returning void; a null
    // screen would therefore still be dereferenced.
    EndingScene& open(int stage, int score) {
        game.launch();
        engine::Director::getInstance()->replaceScene(
            EndingScene::createScene(kGameModeNormal, stage, true, score));
        game.harness.step(1);
        EndingScene* ending = game.screen<EndingScene>();
        EXPECT_NE(ending, nullptr);
        return *ending;
    }

    // Requires the menu to exist. The test with missing button frames looks it up itself, since
    // there it may be null.
    static engine::Menu& menuOf(EndingScene& ending) {
        return *dynamic_cast<engine::Menu*>(ending.getChildByTag(2));
    }

    // Returns the first label among the frame's children, or null if there is none.
    static engine::Label* scoreLabel(EndingScene& ending) {
        for (engine::Node* child : ending.getChildByTag(3)->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                return label;
            }
        }
        return nullptr;
    }

    // The frame's 1080 × 1920 scaled to a width of 320 gives a height of 568.9, the 569 used in
    // the layout sums below.
    LaunchedGame game{engine::Size{1080, 1920}};
};

// Stages 199 and 200 lie on either side of the limit: the first still offers a next stage, the
// second does not.
TEST_F(EndingSceneTest, LastStageHasOnlyTheTitleButtonCentred) {
    const struct {
        int stage;
        std::vector<std::string> buttons;
    } cases[] = {{199, {"ending_title.png", "ending_nextstage.png"}}, {200, {"ending_title.png"}}};
    for (const auto& c : cases) {
        EndingScene& ending = open(c.stage, 5);
        EXPECT_EQ(ending.getIsLastStage(), c.stage == 200);
        engine::Menu& menu = menuOf(ending);
        std::vector<std::string> frames;
        for (engine::Node* child : menu.getChildren()) {
            auto* item = dynamic_cast<engine::MenuItemSprite*>(child);
            ASSERT_NE(item, nullptr);
            frames.push_back(dynamic_cast<engine::Sprite*>(item->getNormalImage())->getSpriteFrameName());
            EXPECT_EQ(item->getSelectedImage()->getColor(), (engine::Color3B{166, 166, 166}));
        }
        EXPECT_EQ(frames, c.buttons) << c.stage;
        const float s = 568.0f / 569.0f;  // a 320 x 569 window
        const float titleHeight = menu.getChildren().front()->getContentSize().height;
        // The height of the menu scales with the title button. For a button 44 high it would be
        // 305 × 568 / 569, about 304.5.
        EXPECT_NEAR(menu.getPositionY(), titleHeight * (305.0f / 44.0f) * s, 1e-3f);
        const std::vector<engine::Node*> items = menu.getChildren();
        // The item boxes are relative to the menu, so its x is added before comparing with 160,
        // half the window width. With one button, front and back are the same item and the sum
        // still holds.
        const float left = items.front()->getBoundingBox().getMinX();
        const float right = items.back()->getBoundingBox().getMaxX();
        EXPECT_NEAR(menu.getPositionX() + (left + right) / 2.0f, 160.0f, 1e-3f) << "the row is centred";
        if (items.size() == 2) {
            EXPECT_NEAR(items[1]->getBoundingBox().getMinX() - items[0]->getBoundingBox().getMaxX(), 10.0f,
                        1e-3f);
        }
    }
}

// Zero must appear as "0" and not as an empty label, and 37 without padding.
TEST_F(EndingSceneTest, ScoreIsShownAsAPlainNumber) {
    for (int score : {0, 37}) {
        EndingScene& ending = open(12, score);
        engine::Label* label = scoreLabel(ending);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), std::to_string(score));
        EXPECT_EQ(label->getBMFontFilePath(), "ending_font.fnt");
    }
}

TEST_F(EndingSceneTest, FrameAndCaptionFollowTheLayoutRules) {
    EndingScene& ending = open(12, 3);
    const float s = 568.0f / 569.0f;
    auto* frame = dynamic_cast<engine::Sprite*>(ending.getChildByTag(3));
    ASSERT_NE(frame, nullptr);
    EXPECT_FLOAT_EQ(frame->getScale(), s);
    const engine::Size frameSize = frame->getContentSize();
    const float titleHeight = menuOf(ending).getChildren().front()->getContentSize().height;
    const float menuY = menuOf(ending).getPositionY();
    // Puts the frame's lower edge three quarters of a title button above the menu's y. Half the
    // scaled height is added because the position is that of the frame's centre.
    EXPECT_NEAR(frame->getPositionY(), menuY + frameSize.height * s / 2.0f + titleHeight * 0.75f, 1e-3f);
    engine::Node* caption = nullptr;
    for (engine::Node* child : frame->getChildren()) {
        // The frame has children of other types, such as the score label, so the cast may give
        // null.
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getSpriteFrameName() == "ending_move.png") {
            caption = sprite;
        }
    }
    ASSERT_NE(caption, nullptr);
    // Across by the frame's height and up by its width, as the art was laid out.
    EXPECT_NEAR(caption->getPositionX(), frameSize.height / 2.0f, 1e-3f);
    // Children are placed in the frame's own unscaled space, hence no factor s here.
    EXPECT_NEAR(caption->getPositionY(), frameSize.width * 0.63f, 1e-3f);
    engine::Label* label = scoreLabel(ending);
    EXPECT_NEAR(label->getPositionX(), frameSize.height / 2.0f, 1e-3f);
    EXPECT_NEAR(label->getPositionY(),
                caption->getBoundingBox().getMinY() - label->getContentSize().height * 0.75f, 1e-3f);
}

// Does not use open(), because the audio log has to be cleared between the launch and the creation
// of the scene; otherwise sounds of the launch could be listed too.
TEST_F(EndingSceneTest, EnteringAsksForAdsAndStartsTheMusic) {
    game.launch();
    game.environment.audio().clearCalls();
    engine::Director::getInstance()->replaceScene(EndingScene::createScene(kGameModeNormal, 4, true, 9));
    game.harness.step(1);
    EXPECT_EQ(gametest::hostRequests(), (std::vector<std::string>{"showIconAd(2)", "showAdSplashEnding(5)"}));
    EXPECT_EQ(game.environment.audio().describeCalls(),
              std::vector<std::string>{"playBackgroundMusic BGM_Ending_title.mp3 loop=1"});
}

TEST_F(EndingSceneTest, TitleButtonLeadsToStageSelect) {
    EndingScene& ending = open(7, 2);
    game.environment.audio().clearCalls();
    game.tapNode(*menuOf(ending).getChildren().front());
    // Taken before any further step, so the three calls, including the music of the next screen,
    // all belong to the tap.
    const std::vector<std::string> calls = game.environment.audio().describeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "stopBackgroundMusic release=0");
    // rfind() with position 0 tests for a prefix; whatever follows the file name in the line is
    // left open.
    EXPECT_EQ(calls[1].rfind("playEffect SE_Enter.wav", 0), 0u);
    EXPECT_EQ(calls[2], "playBackgroundMusic BGM_Ending_title.mp3 loop=1");
    // The tap queues the new scene, and after one step the fade is what runs. Stage select becomes
    // the screen once the fade is finished.
    game.harness.step(1);
    auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.3f);
    game.finishTransition();
    SelectScene* select = game.screen<SelectScene>();
    ASSERT_NE(select, nullptr);
    EXPECT_FALSE(select->getFromTitle());
}

// Starts from 199 because the last stage has no next button: there back() would be the title
// button.
TEST_F(EndingSceneTest, NextButtonStartsTheNextStage) {
    EndingScene& ending = open(199, 2);
    game.environment.audio().clearCalls();
    game.tapNode(*menuOf(ending).getChildren().back());
    const std::vector<std::string> calls = game.environment.audio().describeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "stopBackgroundMusic release=0");
    EXPECT_EQ(calls[1].rfind("playEffect SE_Enter.wav", 0), 0u);
    EXPECT_EQ(calls[2], "playBackgroundMusic BGM_main.mp3 loop=1") << "the next game screen, built at once";
    // One step is enough here; unlike the way to stage select, no transition has to be finished
    // first.
    game.harness.step(1);
    GameScene* next = game.screen<GameScene>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getStageId(), 200);
}

// A missing button frame must not leave the result screen without a way back to stage select.
TEST_F(EndingSceneTest, MissingButtonFramesKeepAWayBackToStageSelect) {
    const struct {
        const char* frame;    // removed, after those of the cases before
        std::size_t buttons;  // left on the menu
        long lines;           // the frame cache's, one per missing frame, and no other
    } cases[] = {{"ending_nextstage.png", 1, 1}, {"ending_title.png", 0, 2}};
    for (const auto& c : cases) {
        game.launch();
        // Comes after the launch and before the scene is built. The removal outlasts the next
        // launch, so the second case lacks both frames and expects 2 lines.
        engine::SpriteFrameCache::getInstance().removeSpriteFrameByName(c.frame);
        // Opened after the removal, so the counts cover the building of the scene and its first
        // step.
        engine::LogCapture log;
        engine::Director::getInstance()->replaceScene(EndingScene::createScene(kGameModeNormal, 7, true, 2));
        game.harness.step(1);
        EndingScene* ending = game.screen<EndingScene>();
        ASSERT_NE(ending, nullptr) << c.frame;
        EXPECT_EQ(log.count(c.frame), 1) << c.frame << ": the frame cache's line";
        const std::vector<engine::LogRecord> records = log.records();
        EXPECT_EQ(
            std::count_if(records.begin(), records.end(),
                          [](const engine::LogRecord& r) { return r.priority >= engine::LogPriority::Warn; }),
            c.lines)
            << c.frame;
        // A missing menu counts as 0 buttons, the state expected once both frames are gone.
        auto* menu = dynamic_cast<engine::Menu*>(ending->getChildByTag(2));
        EXPECT_EQ(menu ? menu->getChildrenCount() : 0u, c.buttons) << c.frame;
        // With the next button gone, the first child is the title button. With no menu at all, a
        // tap in the middle of the window must lead back instead.
        if (menu) {
            game.tapNode(*menu->getChildren().front());
        } else {
            const engine::Size window = engine::Director::getInstance()->getWinSize();
            game.harness.tap(engine::Vec2{window.width / 2.0f, window.height / 2.0f});
        }
        game.harness.step(1);
        // Both ways out pass through a transition, which has to end before stage select can be
        // found.
        game.finishTransition();
        EXPECT_NE(game.screen<SelectScene>(), nullptr) << c.frame;
    }
}

// Coming to the foreground resumes the director without a tap, so this screen puts no pause menu
// in between.
TEST_F(EndingSceneTest, BackgroundAndForegroundPauseOnlyTheEngine) {
    open(3, 1);
    game.harness.enterBackground();
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    game.harness.enterForeground();
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
}

}  // namespace

/*
 * Drives the title screen in a launched headless game and checks it at chosen moments of its
 * intro. A test launches, advances the game clock, taps nodes or calls the screen, and then reads
 * node positions, saved settings, recorded audio calls and host requests. The recorders keep what
 * came before, so a test that wants the effect of one tap clears them just ahead of it. Tests that
 * need a second title screen replace the running scene, and timing then counts from the
 * replacement.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Common/PrivateUserDefault.h"
#include "LaunchedGame.h"
#include "Scenes/SelectScene.h"
#include "Scenes/TitleScene.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/Device.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Sprite.h"

namespace {

using gametest::LaunchedGame;

constexpr float kTolerance = 1e-3f;

// Goes through the icon menu, which is added during the intro at 2.95 s. Before that, or when the
// tagged child is no menu item, the result is null, so a test must advance the clock before it
// uses the item.
engine::MenuItem* iconItem(TitleScene& title, int tag) {
    engine::Node* menu = title.getChildByTag(TitleScene::kIconMenuTag);
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

engine::MenuItem* startItem(TitleScene& title) {
    engine::Node* menu = title.getChildByTag(TitleScene::kStartMenuTag);
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(TitleScene::kStartItemTag)) : nullptr;
}

class TitleSceneTest : public ::testing::Test {
protected:
    // Looked up on each call because replaceScene puts a new title screen in place, and a
    // reference kept from before would then be stale. It uses EXPECT_NE because the fatal ASSERT
    // macros need a function returning void.
    TitleScene& title() {
        TitleScene* screen = game.screen<TitleScene>();
        EXPECT_NE(screen, nullptr);
        return *screen;
    }

    LaunchedGame game;
};

TEST_F(TitleSceneTest, BuildsTheBoardAndCarsInTheirOrder) {
    game.launch();
    TitleScene& screen = title();
    EXPECT_TRUE(screen.getStartingUp());
    // The tag is also the expected z-order, so one number checks both. Tags 5 and 7 share a
    // picture, which is why sprites are found by tag and not by frame name.
    const struct {
        int tag;
        const char* frame;
    } expected[] = {{1, "title_bg.png"},    {2, "title_ground_2.png"}, {3, "title_ground_1.png"},
                    {4, "title_car_1.png"}, {5, "title_car_3.png"},    {6, "title_car_2.png"},
                    {7, "title_car_3.png"}, {8, "title_car_6.png"},    {9, "title_car_5.png"}};
    for (const auto& e : expected) {
        auto* sprite = dynamic_cast<engine::Sprite*>(screen.getChildByTag(e.tag));
        ASSERT_NE(sprite, nullptr) << e.tag;
        EXPECT_EQ(sprite->getSpriteFrameName(), e.frame);
        EXPECT_EQ(sprite->getLocalZOrder(), e.tag);
    }
    // 640 x 1136 gives a 320 x 568 window, so the board sits where its picture puts it.
    const engine::Rect board = screen.getChildByTag(3)->getBoundingBox();
    // The expression comes to 255 points: the height of 397 cancels out and leaves the picture's
    // own coordinate.
    EXPECT_NEAR(board.getMidY(), 397.0f * 255.0f / 397.0f, kTolerance);
    // Car places are fractions of the board's size, so they follow the board if it is scaled:
    // 137.5 of 317 across from the left edge for car 5.
    EXPECT_NEAR(screen.getChildByTag(5)->getPositionX(), board.getMinX() + board.size.width * 137.5f / 317.0f,
                kTolerance);
    // Measured down from the top of the board, 280 of 397, while y grows upwards, hence the
    // subtraction from the upper edge.
    EXPECT_NEAR(screen.getChildByTag(9)->getPositionY(),
                board.getMaxY() - board.size.height * 280.0f / 397.0f, kTolerance);
}

TEST_F(TitleSceneTest, IntroRunsOnItsTimeline) {
    game.launch();
    TitleScene& screen = title();
    const engine::Rect board = screen.getChildByTag(3)->getBoundingBox();
    // The distance a car drives in the intro, as a fraction of the board's width. The moves below
    // are given in whole or half steps of it.
    const float d = board.size.width * 85.0f / 317.0f;
    const float w = 320.0f;
    // Indexed directly by tag, so ten slots are needed to reach tag 9. The places are taken before
    // the clock moves, as the later checks compare against them.
    engine::Vec2 start[10];
    for (int tag = 4; tag <= 9; ++tag) {
        start[tag] = screen.getChildByTag(tag)->getPosition();
    }

    game.harness.advance(0.74);
    EXPECT_NEAR(screen.getChildByTag(5)->getPositionX(), start[5].x, kTolerance)
        << "car 5 waits until 0.75 s";
    // The clock takes elapsed time, not a point in time. Writing each step as a difference keeps
    // the absolute moments readable: 0.74 + 1.56 = 2.3 s.
    game.harness.advance(2.3 - 0.74);
    // Also indexed by tag: cars 5 and 7 go left by d, car 6 right by d, car 8 right and car 9 left
    // by half of it. Car 4 is left out of the loop and has its own check at 3.4 s.
    const float moves[] = {0, 0, 0, 0, 0, -d, d, -d, d / 2, -d / 2};
    for (int tag = 5; tag <= 9; ++tag) {
        EXPECT_NEAR(screen.getChildByTag(tag)->getPositionX(), start[tag].x + moves[tag], kTolerance) << tag;
        EXPECT_NEAR(screen.getChildByTag(tag)->getPositionY(), start[tag].y, kTolerance) << tag;
    }
    EXPECT_EQ(screen.getChildByTag(TitleScene::kSmallCarTag), nullptr)
        << "the title sequence starts at 2.95 s";

    game.harness.advance(3.4 - 2.3);
    engine::Node* mainCar = screen.getChildByTag(TitleScene::kMainCarTag);
    EXPECT_FLOAT_EQ(mainCar->getRotation(), -90.0f);
    // The main car is measured from the start of car 4: 320 * 0.65 = 208 points to the right, and
    // down by 282/397 of the board's height.
    EXPECT_NEAR(mainCar->getPositionX(), start[4].x + w * 0.65f, kTolerance);
    EXPECT_NEAR(mainCar->getPositionY(), start[4].y - board.size.height * 282.0f / 397.0f, kTolerance);

    ASSERT_NE(screen.getChildByTag(TitleScene::kBannerTag), nullptr);
    // The samples at 4.1 s and 4.2 s lie on both sides of the banner's removal at 4.15 s, so the
    // first must still find it and the second must not.
    game.harness.advance(4.1 - 3.4);
    auto* banner = dynamic_cast<engine::Sprite*>(screen.getChildByTag(TitleScene::kBannerTag));
    ASSERT_NE(banner, nullptr) << "the banner is still fading at 4.1 s";
    EXPECT_EQ(banner->getSpriteFrameName(), "title_title_back_4.png");
    EXPECT_NEAR(banner->getPositionX(), w / 2.0f, kTolerance);
    EXPECT_NEAR(screen.getChildByTag(TitleScene::kTitleTag)->getPositionX(), w / 2.0f, kTolerance);
    game.harness.advance(4.2 - 4.1);
    EXPECT_EQ(screen.getChildByTag(TitleScene::kBannerTag), nullptr) << "removed at 4.15 s";

    game.harness.advance(5.32 - 4.2);
    engine::Node* smallCar = screen.getChildByTag(TitleScene::kSmallCarTag);
    // The parking place depends on the car's own width, so the check reads that width from the
    // node instead of fixing a number.
    EXPECT_NEAR(smallCar->getPositionX(), smallCar->getBoundingBox().size.width * 0.8f, kTolerance)
        << "parked at 5.3 s";
    EXPECT_EQ(screen.getChildByTag(TitleScene::kPuffTag)->getOpacity(), 255) << "the puff shows as it parks";
    game.harness.advance(5.75 - 5.32);
    EXPECT_EQ(screen.getChildByTag(TitleScene::kPuffTag)->getOpacity(), 0) << "and fades out by 5.7 s";
    engine::Node* icons = screen.getChildByTag(TitleScene::kIconMenuTag);
    EXPECT_NEAR(icons->getPositionX(), w / 2.0f, kTolerance);
    engine::Label* label = screen.getBestScoreLabel();
    ASSERT_NE(label, nullptr);
    // The label keeps 10 points from the right edge, at x = 310 in a window 320 wide, and shares
    // the height of the icon row.
    EXPECT_NEAR(label->getPositionX(), w - 10.0f, kTolerance);
    EXPECT_NEAR(label->getPositionY(), icons->getPositionY(), kTolerance);
}

TEST_F(TitleSceneTest, StartIsEnabledOnlyAfterItsFadeIn) {
    game.launch();
    TitleScene& screen = title();
    game.harness.advance(3.0);
    engine::MenuItem* start = startItem(screen);
    ASSERT_NE(start, nullptr);
    // At 3.0 s the button is already in the menu, but fully transparent and disabled. Being
    // present is therefore not enough for a tap to work.
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(start->getOpacity(), 0);

    game.harness.advance(5.4 - 3.0);
    EXPECT_FALSE(start->isEnabled());
    // Cleared here so that the empty list below speaks for this tap alone and not for sounds
    // played since launch.
    game.environment.audio().clearCalls();
    game.tapNode(*start);
    game.harness.step(1);
    EXPECT_EQ(game.screen<TitleScene>(), &screen) << "pressing start before 5.45 s does nothing";
    EXPECT_TRUE(game.environment.audio().calls().empty());

    // 5.4 + 0.1 = 5.5 s, just past the 5.45 s at which the button is enabled.
    game.harness.advance(0.1);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(start->getOpacity(), 255);
    EXPECT_TRUE(gametest::hostRequests().empty()) << "no splash advertisement when starting up";
    game.tapNode(*start);
    game.harness.step(1);
    EXPECT_NE(game.screen<SelectScene>(), nullptr);
    // With a start position of 0, rfind can match only at the front, which makes this a prefix
    // test. Whatever follows the file name in the record does not matter.
    EXPECT_EQ(game.environment.audio().describeCalls().front().rfind("playEffect SE_Enter.wav", 0), 0u);
    // One frame after the tap the running scene is the fade itself, though the select screen can
    // already be found. The duration must be read before finishTransition, when the fade is still
    // there.
    auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.8f);
    game.finishTransition();
    ASSERT_NE(game.screen<SelectScene>(), nullptr);
    EXPECT_TRUE(game.screen<SelectScene>()->getFromTitle());
}

TEST_F(TitleSceneTest, OpenedFromSelectAsksForASplashAfterTheStartButton) {
    game.launch();
    // The argument false marks a title screen that is not the first one after starting up. That is
    // the case in which a splash is requested.
    engine::Director::getInstance()->replaceScene(TitleScene::createScene(false));
    game.harness.step(1);
    // Entering the screen makes requests of its own, such as the icon ad. Dropping them leaves the
    // splash as the sole entry to compare with.
    NativeExt::clearDesktopHostRequests();
    game.harness.advance(5.4);
    EXPECT_TRUE(gametest::hostRequests().empty());
    game.harness.advance(0.1);
    EXPECT_EQ(gametest::hostRequests(), std::vector<std::string>{"showAdSplash(1)"});
}

TEST_F(TitleSceneTest, EnteringAsksForIconAdsStartsMusicAndClearsTheInGameFlag) {
    // Set to true first, since a flag that was false from the start would prove nothing about its
    // being cleared.
    PrivateUserDefault::setIsInGame(true);
    // Started through the harness because the other tests find an empty request list after
    // game.launch(), while here the request made on entering is what counts.
    ASSERT_TRUE(game.harness.launch(game.app));
    EXPECT_EQ(gametest::hostRequests(), std::vector<std::string>{"showIconAd(1)"});
    const std::vector<std::string> audio = game.environment.audio().describeCalls();
    ASSERT_FALSE(audio.empty());
    EXPECT_EQ(audio.back(), "playBackgroundMusic BGM_Ending_title.mp3 loop=1");
    EXPECT_FALSE(PrivateUserDefault::getIsInGame());
}

TEST_F(TitleSceneTest, BestScoreLabel) {
    game.launch();
    // A best score of 0 gives an empty label and not "0", while 12 is written as "12".
    for (int best : {0, 12}) {
        // Saved before the scene is built, so that the new screen has it from the beginning.
        PrivateUserDefault::setBestScore(1, best);
        engine::Director::getInstance()->replaceScene(TitleScene::createScene(false));
        game.harness.step(1);
        engine::Label* label = title().getBestScoreLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), best == 0 ? "" : "12");
        EXPECT_EQ(label->getBMFontFilePath(), "select_font_white.fnt");
        EXPECT_FLOAT_EQ(label->getScale(), 0.75f);
        EXPECT_EQ(label->getLocalZOrder(), TitleScene::kBestScoreTag);
    }
}

TEST_F(TitleSceneTest, SoundToggleStartsGreyWithSoundOffAndSwitchingItOnSavesAndPlays) {
    PrivateUserDefault::setSound(false);
    game.launch();
    TitleScene& screen = title();
    EXPECT_EQ(screen.getChildByTag(TitleScene::kIconMenuTag), nullptr) << "the icon row comes at 2.95 s";
    game.harness.advance(3.0);
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(iconItem(screen, TitleScene::kSoundItemTag));
    ASSERT_NE(toggle, nullptr);
    // Index 1 is the sound-off state with the grey picture and index 0 the sound-on state. The
    // saved setting must pick the index when the row is built.
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    auto* grey = dynamic_cast<engine::MenuItemSprite*>(toggle->getSelectedItem());
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->getNormalImage()->getColor(), (engine::Color3B{166, 166, 166}));
    EXPECT_FALSE(game.environment.audio().isBackgroundMusicPlaying()) << "no title music with sound off";

    game.harness.advance(4.2 - 3.0);
    game.environment.audio().clearCalls();
    game.tapNode(*toggle);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_TRUE(PrivateUserDefault::getSound());
    // Comparing the whole list also shows that the toggle adds no click sound: music starting is
    // the one call made.
    EXPECT_EQ(game.environment.audio().describeCalls(),
              std::vector<std::string>{"playBackgroundMusic BGM_Ending_title.mp3 loop=1"});

    game.environment.audio().clearCalls();
    game.tapNode(*toggle);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_FALSE(PrivateUserDefault::getSound());
    EXPECT_EQ(game.environment.audio().describeCalls(),
              std::vector<std::string>{"stopBackgroundMusic release=0"});
    // Reopening the store before reading again checks that the setting was saved, not just held in
    // memory.
    game.environment.store().reopen();
    EXPECT_FALSE(PrivateUserDefault::getSound());
}

TEST_F(TitleSceneTest, IconsRespondWhileSlidingIn) {
    game.launch();
    game.harness.advance(3.5);
    TitleScene& screen = title();
    // The row comes to rest at the middle of the window, 320 / 2 = 160, so a smaller x means that
    // it is still on its way from the left.
    EXPECT_LT(screen.getChildByTag(TitleScene::kIconMenuTag)->getPositionX(), 160.0f) << "still sliding in";
    engine::MenuItem* ranking = iconItem(screen, TitleScene::kRankingItemTag);
    ASSERT_NE(ranking, nullptr);
    game.environment.audio().clearCalls();
    game.tapNode(*ranking);
    game.tapNode(*iconItem(screen, TitleScene::kReviewItemTag));
    EXPECT_EQ(gametest::hostRequests(), (std::vector<std::string>{"showAllLeaderBoard()", "launchReview()"}));
    const std::vector<engine::AudioCall>& calls = game.environment.audio().calls();
    // Two taps must give two calls exactly. The size is asserted first, or the loop below would
    // pass on an empty list.
    ASSERT_EQ(calls.size(), 2u);
    for (const engine::AudioCall& call : calls) {
        EXPECT_EQ(call.operation, "playEffect");
        EXPECT_EQ(call.file, "SE_Enter.wav");
    }
}

// Unlike the label, the share text writes a score of 0 as a digit. On the desktop it is empty
// whatever the score.
TEST(TitleShareText, ByPlatform) {
    EXPECT_EQ(TitleScene::getShareText(engine::TargetPlatform::Android, 0),
              "ベストスコア0 Android アプリゲーム「ルミナーレ」 #ルミナ");
    EXPECT_EQ(TitleScene::getShareText(engine::TargetPlatform::Android, 37),
              "ベストスコア37 Android アプリゲーム「ルミナーレ」 #ルミナ");
    EXPECT_EQ(TitleScene::getShareText(engine::TargetPlatform::Desktop, 5), "");
}

TEST_F(TitleSceneTest, ShareButtonSendsThePlatformsText) {
    game.launch();
    for (engine::TargetPlatform platform :
         {engine::TargetPlatform::Android, engine::TargetPlatform::Desktop}) {
        // Set before the scene is made, so the screen lives wholly under one platform. The best
        // score was never saved here, which gives the 0 in the expected text.
        engine::setTargetPlatform(platform);
        engine::Director::getInstance()->replaceScene(TitleScene::createScene(false));
        game.harness.advance(4.2);
        NativeExt::clearDesktopHostRequests();
        game.tapNode(*iconItem(title(), TitleScene::kShareItemTag));
        // The desktop case still sends the request, with an empty text, so the button is not
        // silent there.
        EXPECT_EQ(gametest::hostRequests(),
                  std::vector<std::string>{
                      platform == engine::TargetPlatform::Android
                          ? "launchTwitter(\"ベストスコア0 Android アプリゲーム「ルミナーレ」 #ルミナ\")"
                          : "launchTwitter(\"\")"});
    }
}

TEST_F(TitleSceneTest, StartOpensStageSelectOnThePageOfTheHighestOpenStage) {
    const struct {
        int unlocked;
        int page;
    } cases[] = {{4, 0}, {20, 0}, {21, 1}, {40, 1}, {41, 2}, {181, 9}, {200, 9}, {250, 9}};
    game.launch();
    for (const auto& c : cases) {
        PrivateUserDefault::setUnlockedStage(c.unlocked);
        // Page 5 is not the answer to any of the cases, so a start that left the saved page alone
        // would fail each of them.
        PrivateUserDefault::setSelectCurrentPage(5);
        engine::Director::getInstance()->replaceScene(TitleScene::createScene(false));
        game.harness.step(1);
        // Called directly, which spares each case the wait until the button is enabled.
        title().startTouched();
        EXPECT_EQ(PrivateUserDefault::getSelectCurrentPage(), c.page) << c.unlocked;
        game.finishTransition();
        SelectScene* select = game.screen<SelectScene>();
        ASSERT_NE(select, nullptr);
        game.harness.step(1);
        // The strip moves left by one window width per page, so page 9 puts it at -2880.
        EXPECT_FLOAT_EQ(select->getChildByTag(SelectScene::kStripTag)->getPositionX(), -320.0f * c.page)
            << c.unlocked;
    }
}

TEST(SelectPageRule, PageOfTheHighestOpenStage) {
    const struct {
        int unlocked;
        int page;
    } cases[] = {{0, 0}, {4, 0}, {20, 0}, {21, 1}, {60, 2}, {61, 3}, {160, 7}, {180, 8}, {181, 9}, {1000, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(SelectScene::getPageForUnlockedStage(c.unlocked), c.page) << c.unlocked;
    }
}

}  // namespace

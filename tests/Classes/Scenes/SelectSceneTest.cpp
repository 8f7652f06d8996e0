/*
 * Drives the stage select screen of a launched game on the headless harness and checks its layout,
 * its locks, its paging and the ways out of it. A test that needs progress or a saved page writes
 * it to the store first, because the screen reads the store as it is built. It then opens the
 * screen through the fixture, finds nodes by tag, taps them and steps frames until the change has
 * happened. Results are read from node state, the store, the recorded audio calls and the recorded
 * host requests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/PrivateUserDefault.h"
#include "LaunchedGame.h"
#include "Scenes/GameScene.h"
#include "Scenes/SelectScene.h"
#include "Scenes/TitleScene.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace {

using gametest::LaunchedGame;

// The game keeps its default frame of 640 x 1136 pixels, a window of 320 x 568 points, so one page
// of the strip is 320 points wide.
class SelectSceneTest : public ::testing::Test {
protected:
    /// Opens stage select as the title's start button does (page already saved) and lets it settle.
    SelectScene& open(bool fromTitle = true) {
        // Launching happens once, but each call also forgets the host requests made so far, so a
        // test that opens the screen again sees the requests of that opening alone.
        game.launch();
        engine::Director::getInstance()->replaceScene(SelectScene::createScene(kGameModeNormal, fromTitle));
        game.harness.step(2);
        SelectScene* select = game.screen<SelectScene>();
        EXPECT_NE(select, nullptr);
        return *select;
    }

    // Stages count from 1 while pages and rows count from 0. With 20 stages to a page, stage 21
    // has index 20 and so sits on page 1, row 0. The remainder is taken before the division, which
    // gives the row within the page. A button's tag is its stage number; a stage past the last
    // page finds no row menu and gives null.
    static engine::MenuItemSprite* stageButton(SelectScene& select, int stage) {
        const int index = stage - 1;
        const int page = index / SelectScene::kStagesPerPage;
        const int row = index % SelectScene::kStagesPerPage / SelectScene::kColumns;
        engine::Node* strip = select.getChildByTag(SelectScene::kStripTag);
        engine::Node* rowMenu = strip ? strip->getChildByTag(SelectScene::rowMenuTag(page, row)) : nullptr;
        return rowMenu ? dynamic_cast<engine::MenuItemSprite*>(rowMenu->getChildByTag(stage)) : nullptr;
    }

    // The first label among the button's children, or null for a button without a number, as
    // locked ones are.
    static engine::Label* numberOf(engine::MenuItemSprite& button) {
        for (engine::Node* child : button.getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                return label;
            }
        }
        return nullptr;
    }

    static engine::Menu* arrowMenu(SelectScene& select, int tag) {
        return dynamic_cast<engine::Menu*>(select.getChildByTag(tag));
    }

    // The strip moves left as pages advance: page 0 rests at 0, page 1 at -320 and page 9 at
    // -2880.
    static float stripX(SelectScene& select) {
        return select.getChildByTag(SelectScene::kStripTag)->getPositionX();
    }

    static engine::MenuItem* arrowItem(SelectScene& select, int menuTag, int itemTag) {
        return dynamic_cast<engine::MenuItem*>(arrowMenu(select, menuTag)->getChildByTag(itemTag));
    }

    LaunchedGame game;
};

TEST_F(SelectSceneTest, FreshStoreOpensStagesOneToFour) {
    SelectScene& select = open();
    EXPECT_EQ(select.getPageCount(), 10);
    for (int stage = 1; stage <= 20; ++stage) {
        engine::MenuItemSprite* button = stageButton(select, stage);
        ASSERT_NE(button, nullptr) << stage;
        // A fresh store opens four stages, so 4 and 5 are the two sides of the boundary.
        const bool isOpen = stage <= 4;
        EXPECT_EQ(button->isEnabled(), isOpen) << stage;
        engine::Label* number = numberOf(*button);
        EXPECT_EQ(number != nullptr, isOpen) << stage;
        // Both pictures are checked on locked and open buttons alike: a button carries the two
        // from the start, and its enabled state decides which is shown.
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(button->getNormalImage())->getSpriteFrameName(),
                  "select_stage_btn_2.png");
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(button->getDisabledImage())->getSpriteFrameName(),
                  "select_stage_btn_lock.png");
        EXPECT_EQ(button->getSelectedImage()->getColor(), (engine::Color3B{166, 166, 166}));
        if (number) {
            EXPECT_EQ(number->getString(), std::to_string(stage));
            EXPECT_EQ(number->getBMFontFilePath(), "select_font_green.fnt");
        }
    }
    // On the first page there is nothing to the left, so that arrow is hidden.
    EXPECT_FALSE(arrowMenu(select, SelectScene::kLeftMenuTag)->isVisible());
    EXPECT_TRUE(arrowMenu(select, SelectScene::kRightMenuTag)->isVisible());
    EXPECT_TRUE(arrowMenu(select, SelectScene::kRightMenuTag)->isEnabled());
    // Ten pages end at stage 200, so the lookup for 201 finds no button.
    EXPECT_EQ(stageButton(select, 201), nullptr);
    EXPECT_NE(stageButton(select, 200), nullptr);
}

TEST_F(SelectSceneTest, GridFollowsTheLayoutRules) {
    SelectScene& select = open();
    const float w = 320.0f;
    const float s = 1.0f;  // a 320 x 568 window
    engine::Node* heading = nullptr;
    // The heading is found by the name of its sprite frame, and the positions below are measured
    // from it.
    for (engine::Node* child : select.getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getSpriteFrameName() == "select_stageselect.png") {
            heading = sprite;
        }
    }
    ASSERT_NE(heading, nullptr);
    const float headingHeight = heading->getContentSize().height;
    // Measured down from the window's top edge at 568 points; the rows and the arrows hang from
    // this height.
    const float y0 = 568.0f - headingHeight * 1.85f * s;
    EXPECT_NEAR(heading->getPositionY(), y0, 1e-3f);
    engine::Node* strip = select.getChildByTag(SelectScene::kStripTag);
    EXPECT_FLOAT_EQ(strip->getContentSize().width, w * 10);
    const engine::Size button = stageButton(select, 1)->getContentSize();
    engine::Node* firstRow = strip->getChildByTag(SelectScene::rowMenuTag(0, 0));
    // Differs from the first row in both page and row, so one node checks the page offset (320 +
    // 160 = 480 across) and the spacing between rows.
    engine::Node* secondRow = strip->getChildByTag(SelectScene::rowMenuTag(1, 1));
    EXPECT_NEAR(firstRow->getPositionY(), y0 - headingHeight * 1.75f * s, 1e-3f);
    EXPECT_NEAR(secondRow->getPositionX(), w + w / 2.0f, 1e-3f);
    EXPECT_NEAR(firstRow->getPositionY() - secondRow->getPositionY(), 4.5f * s + button.height, 1e-3f);
    EXPECT_NEAR(stageButton(select, 2)->getPositionX() - stageButton(select, 1)->getPositionX(),
                button.width * s + 6.0f, 1e-3f);
    EXPECT_EQ(strip->getChildByTag(SelectScene::rowMenuTag(9, 4))->getLocalZOrder(), 7);
    engine::Label* number = numberOf(*stageButton(select, 1));
    EXPECT_NEAR(number->getPositionX(), button.height * 0.5f, 1e-3f);
    EXPECT_NEAR(number->getPositionY(), button.width * 0.725f, 1e-3f);
    engine::Menu* right = arrowMenu(select, SelectScene::kRightMenuTag);
    EXPECT_NEAR(right->getPositionY(), y0 - button.height * 3.2f, 1e-3f);
}

TEST_F(SelectSceneTest, ClearedStagesHaveTheirOwnLookWhateverTheOrder) {
    PrivateUserDefault::setUnlockedStage(5);
    // Stage 3 gets its own cleared mark while 4 and 5 are merely open. Stage 2 comes before it and
    // still keeps the open look, so the look follows each stage's mark and not its place in the
    // order.
    PrivateUserDefault::setIsUnlockedStage(3, true);
    SelectScene& select = open();
    engine::MenuItemSprite* cleared = stageButton(select, 3);
    engine::MenuItemSprite* open2 = stageButton(select, 2);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(cleared->getNormalImage())->getSpriteFrameName(),
              "select_stage_btn_1.png");
    EXPECT_EQ(numberOf(*cleared)->getBMFontFilePath(), "select_font_white.fnt");
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(open2->getNormalImage())->getSpriteFrameName(),
              "select_stage_btn_2.png");
    EXPECT_EQ(numberOf(*open2)->getBMFontFilePath(), "select_font_green.fnt");
    // The unlocked stage counts as open itself: 5 is enabled and 6 is not.
    EXPECT_TRUE(stageButton(select, 5)->isEnabled());
    EXPECT_FALSE(stageButton(select, 6)->isEnabled());
}

TEST_F(SelectSceneTest, OpensOnTheSavedPage) {
    // Stage 21 is the first of page 1, so the page opened has one enabled button and 19 locked
    // ones.
    PrivateUserDefault::setUnlockedStage(21);
    PrivateUserDefault::setSelectCurrentPage(1);
    SelectScene& select = open();
    EXPECT_FLOAT_EQ(stripX(select), -320.0f);
    EXPECT_TRUE(arrowMenu(select, SelectScene::kLeftMenuTag)->isVisible());
    EXPECT_TRUE(stageButton(select, 21)->isEnabled());
    for (int stage = 22; stage <= 40; ++stage) {
        EXPECT_FALSE(stageButton(select, stage)->isEnabled()) << stage;
    }
    // Opening the screen leaves the saved page as it was.
    EXPECT_EQ(PrivateUserDefault::getSelectCurrentPage(), 1);
}

TEST_F(SelectSceneTest, LastPageHidesTheRightArrow) {
    // Pages count from 0, so 9 is the last of ten.
    PrivateUserDefault::setSelectCurrentPage(9);
    SelectScene& select = open();
    EXPECT_FLOAT_EQ(stripX(select), -320.0f * 9);
    engine::Menu* right = arrowMenu(select, SelectScene::kRightMenuTag);
    EXPECT_FALSE(right->isVisible());
    // Hidden and disabled are separate states of the menu, so both are checked.
    EXPECT_FALSE(right->isEnabled());
    EXPECT_TRUE(arrowMenu(select, SelectScene::kLeftMenuTag)->isVisible());
    EXPECT_TRUE(arrowMenu(select, SelectScene::kLeftMenuTag)->isEnabled());
}

TEST_F(SelectSceneTest, TwoQuickRightTapsMoveOnePage) {
    SelectScene& select = open();
    engine::MenuItem* right = arrowItem(select, SelectScene::kRightMenuTag, SelectScene::kRightItemTag);
    // Drops the sounds of launching and opening, so the count below covers the two taps alone.
    game.environment.audio().clearCalls();
    game.tapNode(*right);
    // Three frames put the test in the middle of the slide, when the second tap must be ignored.
    game.harness.step(3);
    EXPECT_FALSE(arrowMenu(select, SelectScene::kRightMenuTag)->isEnabled())
        << "arrows are off while sliding";
    game.tapNode(*right);
    game.harness.advance(1.0);
    EXPECT_FLOAT_EQ(stripX(select), -320.0f);
    // One page, one sound: the second tap neither moved the strip nor was heard.
    EXPECT_EQ(PrivateUserDefault::getSelectCurrentPage(), 1);
    EXPECT_EQ(game.environment.audio().calls().size(), 1u);
    EXPECT_TRUE(arrowMenu(select, SelectScene::kLeftMenuTag)->isEnabled());

    game.tapNode(*arrowItem(select, SelectScene::kLeftMenuTag, SelectScene::kLeftItemTag));
    game.harness.advance(0.5);
    EXPECT_FLOAT_EQ(stripX(select), 0.0f);
    EXPECT_EQ(PrivateUserDefault::getSelectCurrentPage(), 0);
    EXPECT_FALSE(arrowMenu(select, SelectScene::kLeftMenuTag)->isVisible());
}

// Only the pages on the screen are visited and drawn: the one shown, and while the strip slides
// every page it passes.
TEST_F(SelectSceneTest, OnlyThePagesOnTheScreenAreShown) {
    PrivateUserDefault::setUnlockedStage(200);
    PrivateUserDefault::setSelectCurrentPage(3);
    SelectScene& select = open();
    // Lists the pages in rising order. A page counts as shown when all its row menus are visible,
    // so one hidden row leaves it out.
    auto shownPages = [&select] {
        std::vector<int> pages;
        for (int page = 0; page < 10; ++page) {
            bool isShown = true;
            for (int row = 0; row < SelectScene::kRowsPerPage; ++row) {
                // The first stage of the row stands for the whole row, since its parent is the
                // row's menu: page 3, row 0 gives stage 61.
                const int stage = page * SelectScene::kStagesPerPage + row * SelectScene::kColumns + 1;
                isShown = isShown && stageButton(select, stage)->getParent()->isVisible();
            }
            if (isShown) {
                pages.push_back(page);
            }
        }
        return pages;
    };
    EXPECT_EQ(shownPages(), std::vector<int>{3});
    game.tapNode(*arrowItem(select, SelectScene::kRightMenuTag, SelectScene::kRightItemTag));
    game.harness.step(3);
    EXPECT_EQ(shownPages(), (std::vector<int>{3, 4})) << "both pages while sliding";
    game.harness.advance(1.0);
    EXPECT_EQ(shownPages(), std::vector<int>{4});
    game.tapNode(*arrowItem(select, SelectScene::kLeftMenuTag, SelectScene::kLeftItemTag));
    game.harness.step(3);
    // Sliding back from 4 to 3 gives the same list as sliding forward, because the pages are
    // gathered by number and not by direction.
    EXPECT_EQ(shownPages(), (std::vector<int>{3, 4}));
    game.harness.advance(1.0);
    EXPECT_EQ(shownPages(), std::vector<int>{3});
}

TEST_F(SelectSceneTest, LockedButtonDoesNotRespond) {
    SelectScene& select = open();
    game.environment.audio().clearCalls();
    // Stage 5 is the first locked one in a fresh store.
    game.tapNode(*stageButton(select, 5));
    game.harness.step(2);
    EXPECT_EQ(game.screen<SelectScene>(), &select);
    // Zero means that no stage has been chosen.
    EXPECT_EQ(select.getSelectedStage(), 0);
    EXPECT_TRUE(game.environment.audio().calls().empty());
}

TEST_F(SelectSceneTest, StageButtonOpensItsGame) {
    SelectScene& select = open();
    game.environment.audio().clearCalls();
    game.tapNode(*stageButton(select, 3));
    // The choice is recorded during the tap itself, before another frame is stepped.
    EXPECT_EQ(select.getSelectedStage(), 3);
    // The music stops before the button's sound plays, so the order of the calls matters here.
    EXPECT_EQ(game.environment.audio().describeCalls().at(0), "stopBackgroundMusic release=0");
    EXPECT_EQ(game.environment.audio().calls().at(1).file, "SE_Enter.wav");
    // One frame makes the fade the running scene; the game screen is then found inside it as the
    // scene coming in.
    game.harness.step(1);
    auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.3f);
    GameScene* gameScene = game.screen<GameScene>();
    ASSERT_NE(gameScene, nullptr);
    EXPECT_EQ(gameScene->getStageId(), 3);
}

TEST_F(SelectSceneTest, HomeSavesPageZeroAndOpensTheTitle) {
    PrivateUserDefault::setSelectCurrentPage(2);
    SelectScene& select = open();
    // Confirms that opening kept page 2, so the 0 read later must come from the home button.
    ASSERT_EQ(PrivateUserDefault::getSelectCurrentPage(), 2);
    engine::Node* homeMenu = select.getChildByTag(SelectScene::kHomeMenuTag);
    ASSERT_NE(homeMenu, nullptr);
    auto* home = dynamic_cast<engine::MenuItem*>(homeMenu->getChildren().front());
    ASSERT_NE(home, nullptr);
    EXPECT_FLOAT_EQ(home->getScale(), 1.1f);
    const engine::Rect box = home->getBoundingBox();
    // The bounding box includes the 1.1 scale, so these are the margins as seen: 12.5 points from
    // the left edge and 15 from the top.
    EXPECT_NEAR(homeMenu->getPositionX() - box.size.width / 2.0f, 12.5f, 1e-3f);
    EXPECT_NEAR(568.0f - (homeMenu->getPositionY() + box.size.height / 2.0f), 15.0f, 1e-3f);

    game.tapNode(*home);
    // The button is disabled by the first tap, so a second one cannot start another change of
    // scene.
    EXPECT_FALSE(home->isEnabled());
    game.harness.advance(0.1);
    EXPECT_EQ(game.screen<SelectScene>(), &select) << "the press animation runs first";
    // Brings the total to 0.25 seconds, by which time the press animation has ended and page 0 is
    // saved.
    game.harness.advance(0.15);
    EXPECT_EQ(PrivateUserDefault::getSelectCurrentPage(), 0);
    game.finishTransition();
    TitleScene* title = game.screen<TitleScene>();
    ASSERT_NE(title, nullptr);
    // Coming back from stage select opens the title without its starting-up state.
    EXPECT_FALSE(title->getStartingUp());
}

TEST_F(SelectSceneTest, HostCallsOnEnteringAndLeaving) {
    // Entering from anywhere but the title asks for a splash ad as well.
    const struct {
        bool fromTitle;
        std::vector<std::string> afterEntering;
    } cases[] = {{true, {"showIconAd(0)"}}, {false, {"showIconAd(0)", "showAdSplash(1)"}}};
    for (const auto& c : cases) {
        open(c.fromTitle);
        EXPECT_EQ(gametest::hostRequests(), c.afterEntering) << c.fromTitle;
        // Clears the requests of entering, so those read below belong to leaving.
        NativeExt::clearDesktopHostRequests();
        // An empty scene takes over and one frame runs, so the screen is left without another
        // screen adding requests of its own.
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        game.harness.step(1);
        EXPECT_EQ(gametest::hostRequests(), std::vector<std::string>{"showIconAd(0)"});
    }
}

TEST_F(SelectSceneTest, BackgroundAndForegroundPauseOnlyTheEngine) {
    SelectScene& select = open();
    game.harness.enterBackground();
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    // Pausing and animating are separate flags of the director; both change in the background and
    // both must come back.
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    game.harness.enterForeground();
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    // The same screen object is still running, so the round trip neither rebuilt nor replaced it.
    EXPECT_EQ(game.screen<SelectScene>(), &select);
}

}  // namespace

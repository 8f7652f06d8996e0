/*
 * Drives whole game screens by touch and time and checks what they show, save, play and ask of the
 * host. Tests open a stage through the fixture, mostly dismiss the help overlay with startPlay,
 * and then act through HUD taps, drags or direct calls such as endGame. Results are read from the
 * node tree by tag, the recorded audio calls, the recorded host requests and PrivateUserDefault.
 * The two records build up until they are taken or cleared, so a test empties them just before the
 * step it judges. Delays and fades pass only through the harness, which is why checks often stand
 * on both sides of a moment in time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Common/PrivateUserDefault.h"
#include "Game/Box2D/EnemyBodySprite.h"
#include "Game/Box2D/PlayerBodySprite.h"
#include "Game/Layers/GameLayer.h"
#include "Game/Layers/HelpLayer.h"
#include "Game/Layers/InputLayer.h"
#include "Game/Layers/PauseLayer.h"
#include "GameSceneScreenFixture.h"
#include "Scenes/EndingScene.h"
#include "Scenes/SelectScene.h"
#include "VideoAd/VideoAdUtil_Desktop.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TMXTiledMap.h"
#include "engine/scene/TransitionFade.h"

namespace {

using gametest::GameSceneScreenFixture;

// The cast gives null both for a null node and for a node of another type, so a missing sprite
// ends in a failed comparison and not in a crash.
std::string frameOf(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite != nullptr ? sprite->getSpriteFrameName() : "";
}

// The fallback is a visible text, so a missing label cannot pass for a label that is merely empty.
std::string textOf(engine::Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    return label != nullptr ? label->getString() : "<no label>";
}

class GameSceneScreenTest : public GameSceneScreenFixture {};

TEST_F(GameSceneScreenTest, BuildsTheChildTable) {
    GameScene* game = open(7);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(engine::Director::getInstance()->getRunningScene()->getChildrenCount(), 1u);

    struct Row {
        int tag;
        int z;
        bool (*isRight)(engine::Node*);
    };
    // In each row the z order equals the tag, which puts the help overlay (7) above the HUD menu
    // (4) and both labels. A plain function pointer is enough for the type check because the
    // lambdas capture nothing.
    const Row rows[] = {
        {1, 1, [](engine::Node* n) { return dynamic_cast<GameLayer*>(n) != nullptr; }},
        {2, 2, [](engine::Node* n) { return dynamic_cast<InputLayer*>(n) != nullptr; }},
        {4, 4, [](engine::Node* n) { return dynamic_cast<engine::Menu*>(n) != nullptr; }},
        {5, 5, [](engine::Node* n) { return dynamic_cast<engine::Label*>(n) != nullptr; }},
        {6, 6, [](engine::Node* n) { return dynamic_cast<engine::Label*>(n) != nullptr; }},
        {7, 7, [](engine::Node* n) { return dynamic_cast<HelpLayer*>(n) != nullptr; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        engine::Node* child = game->getChildByTag(row.tag);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->getLocalZOrder(), row.z);
        EXPECT_TRUE(row.isRight(child));
    }
    // Closes the table: the six rows have each found a child, so a total of six leaves no room for
    // an unlisted one, for instance at tag 3.
    EXPECT_EQ(game->getChildrenCount(), 6u);
    EXPECT_EQ(game->getChildByTag(8), nullptr) << "no pause layer until asked";
    EXPECT_EQ(game->getGameLayer(), game->getChildByTag(1));
    EXPECT_EQ(game->getScoreLabel(), game->getChildByTag(6));
    EXPECT_EQ(game->getPauseMenu(), game->getChildByTag(4));
    EXPECT_EQ(textOf(game->getChildByTag(5)), "7");
    EXPECT_EQ(textOf(game->getChildByTag(6)), "0");
    EXPECT_FALSE(game->getIsGameStart());
    EXPECT_FALSE(game->getIsGameOver());
}

TEST_F(GameSceneScreenTest, HudHasFiveItemsInARowAndTheLabelsBesideTheFrames) {
    GameScene* game = open(12);
    ASSERT_NE(game, nullptr);
    engine::Menu* menu = game->getPauseMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildren().size(), 5u);

    // In menu order: the stage frame and the moves frame, which share one image, then the three
    // buttons for hint, reset and pause. Other tests tap by these positions, so a change of order
    // breaks them too.
    const char* const normal[] = {"main_circle_frame.png", "main_circle_frame.png", "main_btn_hints.png",
                                  "main_btn_reset.png", "main_btn_pause.png"};
    std::vector<engine::MenuItemSprite*> items;
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto* item = dynamic_cast<engine::MenuItemSprite*>(menu->getChildren()[i]);
        ASSERT_NE(item, nullptr);
        items.push_back(item);
        EXPECT_EQ(frameOf(item->getNormalImage()), normal[i]);
        EXPECT_EQ(frameOf(item->getSelectedImage()), normal[i]);
        // Both states use the same sprite frame, so the pressed look comes from the tint alone.
        // The buttons darken to grey 166, while the two frames stay white and show no reaction to
        // a press.
        const engine::Color3B pressed = item->getSelectedImage()->getColor();
        EXPECT_EQ(pressed, i < 2 ? (engine::Color3B{255, 255, 255}) : (engine::Color3B{166, 166, 166}));
    }
    for (std::size_t i = 0; i < 2; ++i) {
        std::string caption;
        // The caption is found by elimination, as the child that is neither of the item's two
        // state images. If there is none, the text keeps its initial value and the comparison
        // after the loop fails.
        for (engine::Node* child : items[i]->getChildren()) {
            if (child != items[i]->getNormalImage() && child != items[i]->getSelectedImage()) {
                caption = frameOf(child);
                const engine::Size size = items[i]->getContentSize();
                EXPECT_FLOAT_EQ(child->getPositionX(), size.width / 2.0f);
                EXPECT_FLOAT_EQ(child->getPositionY(), size.height * 0.65f);
            }
        }
        EXPECT_EQ(caption, i == 0 ? "main_stage.png" : "main_move.png");
    }

    // The gap is measured from edge to edge, so the 7 points hold between items of different
    // widths.
    for (std::size_t i = 1; i < items.size(); ++i) {
        EXPECT_NEAR(items[i]->getBoundingBox().getMinX() - items[i - 1]->getBoundingBox().getMaxX(), 7.0f,
                    1e-3f);
    }
    // The item boxes are in the menu's own coordinates, so the menu's x has to be added before the
    // middle of the row can be compared with 160. Half the sum of the outer edges is used because
    // the middle item need not lie at the centre of a row of unequal widths.
    const float rowMiddle =
        (items.front()->getBoundingBox().getMinX() + items.back()->getBoundingBox().getMaxX()) / 2;
    EXPECT_NEAR(menu->getPositionX() + rowMiddle, 160.0f, 1e-3f);
    EXPECT_FLOAT_EQ(menu->getPositionY(), 480.0f - 7.0f - items[4]->getBoundingBox().size.height / 2.0f);

    engine::Node* stageLabel = game->getChildByTag(5);
    engine::Node* scoreLabel = game->getChildByTag(6);
    EXPECT_EQ(dynamic_cast<engine::Label*>(stageLabel)->getBMFontFilePath(), "main_font.fnt");
    // Label positions are fractions of the frame and label sizes, so they follow the art when it
    // changes. Vertically both labels sit three quarters of their own height below 480.
    EXPECT_FLOAT_EQ(stageLabel->getPositionX(), 0.65f * items[0]->getBoundingBox().size.width);
    EXPECT_FLOAT_EQ(stageLabel->getPositionY(), 480.0f - 0.75f * stageLabel->getBoundingBox().size.height);
    EXPECT_FLOAT_EQ(scoreLabel->getPositionX(), 1.785f * items[1]->getBoundingBox().size.width);
    EXPECT_FLOAT_EQ(scoreLabel->getPositionY(), 480.0f - 0.75f * scoreLabel->getBoundingBox().size.height);
}

TEST_F(GameSceneScreenTest, StartsTheMainMusicLoopingAndSetsTheInGameFlag) {
    // Turned off first, so that the true read at the end can only come from opening the screen.
    PrivateUserDefault::setIsInGame(false);
    ASSERT_NE(open(3), nullptr);
    const std::vector<std::string> audio = takeAudio();
    EXPECT_NE(std::find(audio.begin(), audio.end(), "playBackgroundMusic BGM_main.mp3 looping"), audio.end());
    EXPECT_TRUE(PrivateUserDefault::getIsInGame());
}

TEST_F(GameSceneScreenTest, StartsNoMusicWithSoundOff) {
    PrivateUserDefault::setSound(false);
    ASSERT_NE(open(3), nullptr);
    for (const std::string& line : takeAudio()) {
        EXPECT_EQ(line.find("playBackgroundMusic"), std::string::npos) << line;
    }
    // The in-game flag must not hang on the music: with sound off it is set all the same.
    EXPECT_TRUE(PrivateUserDefault::getIsInGame());
}

TEST_F(GameSceneScreenTest, FromStageSelectReportsTheStartAndShowsNoSplash) {
    ASSERT_NE(open(9), nullptr);
    // The whole list is compared, so it proves the absence of a splash request as well as the
    // order of the two calls.
    EXPECT_EQ(gametest::hostRequests(), (std::vector<std::string>{"showIconAd(0)", "sendStartTracking(9)"}));
}

TEST_F(GameSceneScreenTest, AfterAnotherGameShowsTheSplashOnceTheFadeHasEnded) {
    gametest::clearHostRequests();
    // Builds the transition by hand, since open() replaces the scene without one. At 0.1 s of the
    // 0.3 s fade only the entry request may have been made; at 0.4 s the fade is over and the
    // splash follows. Start tracking is absent from both lists, because this way in does not
    // report a start.
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.3f, GameScene::createScene(kGameModeNormal, 9, true)));
    harness.step();
    harness.advance(0.1);
    EXPECT_EQ(gametest::hostRequests(), (std::vector<std::string>{"showIconAd(0)"}))
        << "entering, the fade still running";
    harness.advance(0.3);
    EXPECT_EQ(gametest::hostRequests(), (std::vector<std::string>{"showIconAd(0)", "showAdSplash(5)"}));
}

TEST_F(GameSceneScreenTest, HudIsDisabledBehindTheHelpOverlayWhichTakesEveryTouch) {
    GameScene* game = open(1);
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->getPauseMenu()->isEnabled());
    GameLayer* board = game->getGameLayer();
    auto* input = dynamic_cast<InputLayer*>(game->getChildByTag(2));
    ASSERT_NE(input, nullptr);
    const engine::Vec2 car = centreOf(*board->getPlayer()->getSprite());
    // Finger 5 serves as a marker: if the input layer had taken this touch, its touch id would now
    // be 5. The touch lands on the player's car, the spot where a leak through the overlay would
    // matter most.
    harness.touchBegan(5, car);
    harness.touchEnded(5, car);
    EXPECT_NE(input->getTouchId(), 5) << "the input layer never hears of the touch";
    EXPECT_FALSE(board->getIsTap());
    harness.step();
    // The touch on the car has already set the overlay fading. At 0.05 s it is still there and
    // must swallow the tap on the pause button; 0.2 s more lets it vanish and play begin.
    harness.advance(0.05);
    tapHud(*game, 4);
    harness.advance(0.2);
    EXPECT_EQ(game->getChildByTag(8), nullptr) << "the pause button under the fading overlay did nothing";
    EXPECT_EQ(game->getChildByTag(7), nullptr);
    EXPECT_TRUE(game->getIsGameStart());
    EXPECT_FALSE(board->getIsTap());
}

TEST_F(GameSceneScreenTest, TapOnTheHelpOverlayStartsPlayOnce) {
    GameScene* game = open(1);
    ASSERT_NE(game, nullptr);
    GameLayer* board = game->getGameLayer();
    EXPECT_FALSE(board->getIsUpdating());
    // The first tap starts the fade and the second lands while it runs. Play begins when the fade
    // ends, not at the tap, so the game has not started after either of them.
    harness.tap({160.0f, 240.0f});
    harness.step();
    harness.tap({100.0f, 100.0f});
    EXPECT_FALSE(game->getIsGameStart());
    harness.advance(0.2);
    EXPECT_TRUE(game->getIsGameStart());
    EXPECT_TRUE(board->getIsUpdating());
    EXPECT_TRUE(game->getPauseMenu()->isEnabled());
    EXPECT_EQ(game->getChildByTag(7), nullptr);
    EXPECT_FALSE(board->getIsTap()) << "neither tap reached the board";
    // The first two requests come from opening the screen and the last from the start of play. A
    // second start, caused by the second tap, would show here as one more entry.
    EXPECT_EQ(gametest::hostRequests(),
              (std::vector<std::string>{"showIconAd(0)", "sendStartTracking(1)", "showIconAd(0)"}));
}

TEST_F(GameSceneScreenTest, TapsOnTheEnabledHudFramesNeverReachTheBoard) {
    GameScene* game = open(1);
    ASSERT_NE(game, nullptr);
    startPlay();
    GameLayer* board = game->getGameLayer();
    // Items 0 and 1 open nothing, but as enabled menu items they still take the touch, so the
    // board hears nothing. The tap at the end is the counter-check: without it, a board deaf to
    // all touches would pass as well.
    tapHud(*game, 0);
    tapHud(*game, 1);
    EXPECT_FALSE(board->getIsTap());
    EXPECT_EQ(game->getChildByTag(8), nullptr);
    harness.tap({160.0f, 120.0f});
    EXPECT_TRUE(board->getIsTap()) << "a touch elsewhere does reach the board";
}

TEST_F(GameSceneScreenTest, MoveCounterFollowsUpdateScore) {
    GameScene* game = open(5);
    ASSERT_NE(game, nullptr);
    // The capture must exist before the loop, since it can count only what is logged during its
    // lifetime. The check on it wants a single line for score 12, so one move may not be logged
    // twice.
    engine::LogCapture capture;
    for (int moves = 1; moves <= 12; ++moves) {
        game->updateScore();
        EXPECT_EQ(textOf(game->getScoreLabel()), std::to_string(moves));
    }
    EXPECT_EQ(game->getScore(), 12);
    EXPECT_EQ(capture.count("score is 12"), 1);
}

// Stage 1 by touch: the car across the player's way slides two cells aside, then the player drives
// down into the exit.
TEST_F(GameSceneScreenTest, PlayingStageOneToTheClearOpensTheResultScreen) {
    GameScene* game = open(1);
    ASSERT_NE(game, nullptr);
    startPlay();
    GameLayer* board = game->getGameLayer();
    const engine::Rect player = board->getPlayer()->getSprite()->getBoundingBox();
    // The car in the way moves sideways, lies wholly below the player and overlaps it in x. The 1
    // point of slack keeps a car whose box just touches the player's from being missed through
    // rounding. If several cars match, the last one is taken.
    EnemyBodySprite* blocker = nullptr;
    for (EnemyBodySprite* enemy : board->getEnemies()) {
        const engine::Rect box = enemy->getSprite()->getBoundingBox();
        if (!enemy->getIsUpDown() && box.getMaxY() <= player.getMinY() + 1.0f &&
            box.getMaxX() > player.getMinX() && box.getMinX() < player.getMaxX()) {
            blocker = enemy;
        }
    }
    ASSERT_NE(blocker, nullptr) << "stage 1 has a car across the player's way";
    const engine::Vec2 from = centreOf(*blocker->getSprite());
    // Two cells are 80 points here, so one cell is 40. The slide counts as a single move however
    // many cells it covers.
    drag(from, engine::Vec2{from.x - 80.0f, from.y});
    EXPECT_EQ(game->getScore(), 1);
    EXPECT_EQ(textOf(game->getScoreLabel()), "1");

    gametest::clearHostRequests();
    const engine::Vec2 car = centreOf(*board->getPlayer()->getSprite());
    // This drag is spelled out because it has to stop as soon as the board reports the clear,
    // while drag() moves all the way and then waits for the board to rest. At most 45 steps of 4
    // points bring the finger 180 points down, which is also where it is lifted.
    harness.touchBegan(0, car);
    harness.step();
    for (int i = 1; i <= 45; ++i) {
        harness.touchMoved(0, engine::Vec2{car.x, car.y - 4.0f * static_cast<float>(i)});
        harness.step();
        if (board->getIsCleared()) {
            break;
        }
    }
    harness.touchEnded(0, engine::Vec2{car.x, car.y - 180.0f});
    ASSERT_TRUE(board->getIsCleared());
    // The two waits close in on the delay: nothing may have ended after 1.2 s, and the end must
    // have come by 1.3 s. Shortening the delay below the first or stretching it past the second
    // breaks the test.
    harness.advance(1.2);
    EXPECT_FALSE(game->getIsGameOver());
    harness.advance(0.1);
    EXPECT_TRUE(game->getIsGameOver()) << "the board ends the game 1.25 s after the clear";
    // The reported score is the open-stage count less 4: this first clear raises the count to 5,
    // so 5 - 4 = 1. It is not the number of moves, which happens to be 1 as well.
    EXPECT_EQ(gametest::hostRequests(),
              (std::vector<std::string>{"reportScore(1, 0)", "sendClearTracking(1)"}));
    EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), 5);
    EXPECT_TRUE(PrivateUserDefault::getIsUnlockedStage(1));
    harness.advance(0.8);
    auto* result = runningScreen<EndingScene>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getStage(), 1);
    EXPECT_TRUE(result->getIsSuccess());
    EXPECT_EQ(result->getScore(), 1) << "the optimal two moves less the final slide";
    EXPECT_FALSE(PrivateUserDefault::getIsInGame());
}

// A store holding the largest int as the open count (damaged or foreign) keeps it: no wrap that would
// lock every stage.
TEST_F(GameSceneScreenTest, FirstClearOnALargestIntOpenCountKeepsIt) {
    // One more than this value overflows a signed int, which is undefined behaviour in C++, so the
    // count has to stay where it is. The rest of a first clear is still saved: the stage's own
    // flag, and the page, held at its upper bound of 9.
    PrivateUserDefault::setUnlockedStage(INT_MAX);
    // With the flag off, endGame treats this as a first clear and reaches the code that raises the
    // count.
    PrivateUserDefault::setIsUnlockedStage(7, false);
    GameScene* game = open(7);
    ASSERT_NE(game, nullptr);
    game->endGame(true);
    EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), INT_MAX);
    EXPECT_TRUE(PrivateUserDefault::getIsUnlockedStage(7));
    EXPECT_EQ(PrivateUserDefault::getSelectCurrentPage(), 9);
}

// What the end of a stage saves, for first clears at several open-stage counts.
TEST_F(GameSceneScreenTest, FirstClearOpensOneMoreStageAndSavesThePageAndScore) {
    struct Case {
        int openBefore;
        int stage;
        int page;
    };
    // The page follows the open count, not the stage cleared: the values fit (new count - 1) / 20,
    // capped at 9. From 19 the new count is 20, and 19 / 20 gives page 0; from 20 it is 21, and 20
    // / 20 gives page 1; from 249 it is 250, and 249 / 20 = 12 is cut to 9. Stage 150 landing on
    // page 1 shows that the stage number plays no part.
    const Case cases[] = {{4, 1, 0}, {19, 3, 0}, {20, 150, 1}, {39, 2, 1}, {180, 12, 9}, {249, 200, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openBefore);
        PrivateUserDefault::setUnlockedStage(c.openBefore);
        PrivateUserDefault::setIsUnlockedStage(c.stage, false);
        // None of the cases expects page 4, so a page that was never written cannot pass. The best
        // score is set back to 0 for a similar reason: it only rises, and a high value from the
        // case before would hide the new one.
        PrivateUserDefault::setSelectCurrentPage(4);
        PrivateUserDefault::setBestScore(1, 0);
        GameScene* game = open(c.stage);
        ASSERT_NE(game, nullptr);
        gametest::clearHostRequests();
        game->endGame(true);
        // Progress is the new open count less 4, so 19 before the clear gives 19 + 1 - 4 = 16. The
        // same number is sent to the host and stored as the best score.
        const int progress = c.openBefore + 1 - 4;
        EXPECT_EQ(gametest::hostRequests(),
                  (std::vector<std::string>{"reportScore(" + std::to_string(progress) + ", 0)",
                                            "sendClearTracking(" + std::to_string(c.stage) + ")"}));
        // Read back through a second connection: only committed values are visible to it.
        std::unique_ptr<engine::KeyValueStore> disk =
            engine::KeyValueStore::open(environment.store().getDirectory());
        ASSERT_NE(disk, nullptr);
        // The default of -1 tells a key that was never written from a stored zero, which matters
        // for page 0.
        EXPECT_EQ(disk->getIntegerForKey(PrivateUserDefault::getKeyName("UnlockedStage"), -1),
                  c.openBefore + 1);
        EXPECT_TRUE(
            disk->getBoolForKey(PrivateUserDefault::getKeyName("IsUnlockedStage_%d", c.stage), false));
        EXPECT_EQ(disk->getIntegerForKey(PrivateUserDefault::getKeyName("SelectCurrent"), -1), c.page);
        EXPECT_EQ(disk->getIntegerForKey(PrivateUserDefault::getKeyName("BestScore_%d", 1), -1), progress);
    }
}

// The host report is made in the middle of the progress writes; seen from a second connection at that
// moment the disk must still hold the old progress, whole, and right after the end the new one.
TEST_F(GameSceneScreenTest, ProgressWritesReachTheDiskInOneCommit) {
    // Each old value differs from the one expected afterwards: 8 becomes 9, false becomes true, 3
    // becomes 0 and 2 becomes 5. Whichever field reached the disk too early would therefore be
    // noticed.
    PrivateUserDefault::setUnlockedStage(8);
    PrivateUserDefault::setIsUnlockedStage(5, false);
    PrivateUserDefault::setSelectCurrentPage(3);
    PrivateUserDefault::setBestScore(1, 2);
    GameScene* game = open(5);
    ASSERT_NE(game, nullptr);

    // The defaults make a failed open visible. The numbers match neither the old nor the new
    // state, and the true in cleared contradicts what is expected during the report.
    struct Progress {
        int unlocked = -1;
        bool cleared = true;
        int page = -1;
        int best = -1;
    };
    const std::string directory = environment.store().getDirectory();
    // Opens a connection of its own for each reading and closes it on return, so neither reading
    // can come from values the game's store still holds in memory.
    auto readDisk = [&directory]() {
        Progress seen;
        std::unique_ptr<engine::KeyValueStore> disk = engine::KeyValueStore::open(directory);
        if (disk != nullptr) {
            seen.unlocked = disk->getIntegerForKey(PrivateUserDefault::getKeyName("UnlockedStage"), -1);
            seen.cleared =
                disk->getBoolForKey(PrivateUserDefault::getKeyName("IsUnlockedStage_%d", 5), false);
            seen.page = disk->getIntegerForKey(PrivateUserDefault::getKeyName("SelectCurrent"), -1);
            seen.best = disk->getIntegerForKey(PrivateUserDefault::getKeyName("BestScore_%d", 1), -1);
        }
        return seen;
    };
    std::vector<Progress> duringReport;
    // The log line of the host report serves as a hook into the middle of endGame: the sink reads
    // the disk at that moment, before endGame returns. Filtering by text keeps other log lines
    // from adding readings.
    engine::setLogSink([&](const engine::LogRecord& record) {
        if (record.message.find("reportScore(") != std::string::npos) {
            duringReport.push_back(readDisk());
        }
    });
    game->endGame(true);
    // The sink holds references to locals of this test, so it must go before they do; a later log
    // line would otherwise write into a dead vector. It is removed ahead of the ASSERT below,
    // which returns from the test when it fails.
    engine::setLogSink({});

    // Has to be an ASSERT, because the lines after it index the first element.
    ASSERT_EQ(duringReport.size(), 1u);
    EXPECT_EQ(duringReport[0].unlocked, 8);
    EXPECT_FALSE(duringReport[0].cleared);
    EXPECT_EQ(duringReport[0].page, 3);
    EXPECT_EQ(duringReport[0].best, 2);
    const Progress after = readDisk();
    // One clear takes 8 to 9; 9 open stages still belong to page 0, and 9 - 4 = 5 beats the old
    // best score of 2.
    EXPECT_EQ(after.unlocked, 9);
    EXPECT_TRUE(after.cleared);
    EXPECT_EQ(after.page, 0);
    EXPECT_EQ(after.best, 5);
}

TEST_F(GameSceneScreenTest, SecondClearOfAStageChangesNoProgressButStillReports) {
    PrivateUserDefault::setUnlockedStage(10);
    // This flag alone marks the clear as a repeat. The stored values agree with each other, as 10
    // - 4 = 6, so the host gets the standing score of 6 again while nothing saved moves: not the
    // count, not the page, and not the flag of stage 11.
    PrivateUserDefault::setIsUnlockedStage(3, true);
    PrivateUserDefault::setBestScore(1, 6);
    PrivateUserDefault::setSelectCurrentPage(0);
    GameScene* game = open(3);
    ASSERT_NE(game, nullptr);
    gametest::clearHostRequests();
    game->endGame(true);
    EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), 10);
    EXPECT_TRUE(PrivateUserDefault::getIsUnlockedStage(3));
    EXPECT_FALSE(PrivateUserDefault::getIsUnlockedStage(11));
    EXPECT_EQ(PrivateUserDefault::getBestScore(1), 6);
    EXPECT_EQ(PrivateUserDefault::getSelectCurrentPage(), 0);
    EXPECT_EQ(gametest::hostRequests(),
              (std::vector<std::string>{"reportScore(6, 0)", "sendClearTracking(3)"}));
}

TEST_F(GameSceneScreenTest, BestScoreOnlyRises) {
    // Pairs of the value offered and the value stored afterwards. They run in order on one stored
    // score: 2 offered after 3 leaves 3, 9 raises it, and -1 leaves 9. Reordering the pairs
    // changes the expected results.
    const std::pair<int, int> steps[] = {{0, 0}, {3, 3}, {2, 3}, {3, 3}, {9, 9}, {-1, 9}};
    PrivateUserDefault::setBestScore(1, 0);
    for (const auto& [offered, stored] : steps) {
        GameScene::setBestScore(offered);
        EXPECT_EQ(PrivateUserDefault::getBestScore(1), stored) << offered;
    }
}

TEST_F(GameSceneScreenTest, EndGameRunsOnceAndHandsTheMovesToTheResultScreen) {
    GameScene* game = open(8);
    ASSERT_NE(game, nullptr);
    startPlay();
    // updateScore is called directly in place of real moves; the result screen must later show
    // these 4.
    for (int i = 0; i < 4; ++i) {
        game->updateScore();
    }
    takeAudio();
    gametest::clearHostRequests();
    game->endGame(true);
    EXPECT_EQ(takeAudio(), (std::vector<std::string>{"stopBackgroundMusic"}));
    EXPECT_FALSE(game->getPauseMenu()->isEnabled());
    // Passes the opposite outcome, so a second end that got through would turn the success flag
    // false, besides adding to the two requests already made.
    game->endGame(false);
    EXPECT_EQ(gametest::hostRequests().size(), 2u) << "the second end is ignored";
    EXPECT_TRUE(game->getIsSuccess());
    // The wait before the result screen ends between 0.7 s and 0.8 s. Until then this screen goes
    // on running and the in-game flag stays set; it is off once the result screen has taken over.
    harness.advance(0.7);
    EXPECT_EQ(running(), game);
    EXPECT_TRUE(PrivateUserDefault::getIsInGame());
    harness.advance(0.1);
    auto* result = runningScreen<EndingScene>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getStage(), 8);
    EXPECT_TRUE(result->getIsSuccess());
    EXPECT_EQ(result->getScore(), 4);
    EXPECT_FALSE(PrivateUserDefault::getIsInGame());
}

TEST_F(GameSceneScreenTest, NextStageFromTheResultScreenShowsTheSplashAndTheHelpOverlay) {
    GameScene* game = open(8);
    ASSERT_NE(game, nullptr);
    startPlay();
    game->endGame(true);
    harness.advance(0.8);
    auto* result = runningScreen<EndingScene>();
    ASSERT_NE(result, nullptr);
    gametest::clearHostRequests();
    result->nextTouched();
    harness.advance(0.7);
    GameScene* next = running();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getStageId(), 9);
    EXPECT_TRUE(next->getWithSplashAd());
    EXPECT_NE(next->getChildByTag(7), nullptr);
    const std::vector<std::string> calls = gametest::hostRequests();
    // Guards the iterator arithmetic below, since going back two places in a shorter list is
    // undefined. Only the last two requests are compared, which leaves room for any the result
    // screen makes on the way out. The count after that searches the whole list, because a next
    // stage must not report a start.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string>{"showIconAd(0)", "showAdSplash(5)"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "sendStartTracking(9)"), 0);
}

TEST_F(GameSceneScreenTest, HintButtonWithoutAVideoDoesNothingAtAll) {
    ads.available = false;
    GameScene* game = open(2);
    ASSERT_NE(game, nullptr);
    startPlay();
    takeAudio();
    tapHud(*game, 2);
    // Even the enter sound that goes with an opened offer must stay out, so the button gives no
    // sign of having been pressed.
    EXPECT_TRUE(takeAudio().empty());
    EXPECT_EQ(game->getChildByTag(8), nullptr);
    EXPECT_TRUE(game->getPauseMenu()->isEnabled());
}

TEST_F(GameSceneScreenTest, HintOfferKeepsTheEngineRunningAndPausesTheBoard) {
    GameScene* game = open(2);
    ASSERT_NE(game, nullptr);
    startPlay();
    takeAudio();
    gametest::clearHostRequests();
    tapHud(*game, 2);
    // The order matters: effects are paused before the enter sound starts, as the other way round
    // would silence that sound too.
    EXPECT_EQ(takeAudio(), (std::vector<std::string>{"pauseAllEffects", "playEffect SE_Enter.wav",
                                                     "pauseBackgroundMusic"}));
    auto* layer = dynamic_cast<PauseLayer*>(game->getChildByTag(8));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 8);
    EXPECT_NE(layer->getChildByTag(3), nullptr) << "the offer's dialog";
    // Unlike the pause menu, the offer stops only the board. The countdown that follows an
    // accepted offer needs a running engine to tick.
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_TRUE(game->getGameLayer()->isPaused());
    EXPECT_FALSE(game->getPauseMenu()->isEnabled());
    EXPECT_TRUE(gametest::hostRequests().empty()) << "the hint offer asks for no icon advertisement";
}

// The whole hint: yes, a watched video, the close report, five seconds, and play goes on.
TEST_F(GameSceneScreenTest, HintRunsFromOfferToTheCountdownsEnd) {
    GameScene* game = open(2);
    ASSERT_NE(game, nullptr);
    startPlay();
    PauseLayer* layer = watchHintVideo(*game);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(ads.showRequests, 1);
    // The flag is off while the hint shows and comes back when the layer closes. Going to the
    // background relies on it: with the flag off, no pause menu is opened over the hint.
    EXPECT_FALSE(PrivateUserDefault::getIsInGame());
    auto* map = dynamic_cast<engine::TMXTiledMap*>(layer->getChildByTag(5));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getFileName(), "hint_stage_002.tmx");
    EXPECT_EQ(frameOf(layer->getChildByTag(9)), "hints_count_frame.png");
    EXPECT_EQ(countText(*layer), "5");

    takeAudio();
    ads.reportVideoAdClosed();
    harness.step(2);
    // Time is counted from the close report. runTo turns a moment on that scale into what is still
    // to be advanced, reading the clock anew each time, so small overshoots of the single advances
    // do not add up.
    const double start = harness.getElapsedSeconds();
    auto runTo = [&](double seconds) { harness.advance(start + seconds - harness.getElapsedSeconds()); };
    // The label loses one each second: at 4.5 s four are gone from 5 and 1 is left. After 5 s the
    // frame changes to the time-up picture, and between 6.1 s and 6.2 s the layer closes by
    // itself.
    runTo(4.5);
    EXPECT_EQ(countText(*layer), "1");
    runTo(5.1);
    EXPECT_EQ(frameOf(layer->getChildByTag(9)), "hints_timeup.png");
    runTo(6.1);
    EXPECT_EQ(game->getChildByTag(8), layer);
    EXPECT_TRUE(game->getGameLayer()->isPaused());
    // Drops what has played up to 6.1 s, so the list taken next holds only the sounds of the
    // closing.
    takeAudio();
    runTo(6.2);
    EXPECT_EQ(game->getChildByTag(8), nullptr);
    EXPECT_FALSE(game->getGameLayer()->isPaused());
    EXPECT_TRUE(game->getPauseMenu()->isEnabled());
    EXPECT_TRUE(PrivateUserDefault::getIsInGame());
    const std::vector<std::string> closing = takeAudio();
    EXPECT_EQ(std::find(closing.begin(), closing.end(), "playEffect SE_Enter.wav"), closing.end())
        << "closing after the hint plays no enter sound";
    EXPECT_NE(std::find(closing.begin(), closing.end(), "resumeBackgroundMusic"), closing.end());
    harness.tap({160.0f, 120.0f});
    EXPECT_TRUE(game->getGameLayer()->getIsTap()) << "play goes on";
}

// The desktop's stand-in host, shared while the test runs: its reports come from another thread through
// the engine's main-thread queue.
class SharedDesktopVideoAds : public VideoAdUtil_Desktop {
public:
    // Remembers the shared instance before share() puts this object in its place. In the other
    // order it would remember itself, and the destructor would restore a pointer to a destroyed
    // object.
    explicit SharedDesktopVideoAds(Mode mode) : VideoAdUtil_Desktop(mode), m_previous(getInstance()) {
        share();
    }
    // Hands the shared place back, so code running after this object's scope, such as the
    // fixture's TearDown, finds the former instance there.
    ~SharedDesktopVideoAds() override { _sharedVideoAdUtil = m_previous; }

private:
    // Borrowed and never deleted here; it has to outlive this object.
    VideoAdUtil* m_previous;
};

TEST_F(GameSceneScreenTest, DesktopStandInVideoLeadsToTheHintAndTheCountdown) {
    SharedDesktopVideoAds desktop(VideoAdUtil_Desktop::Mode::Available);
    GameScene* game = open(3);
    ASSERT_NE(game, nullptr);
    startPlay();
    PauseLayer* layer = acceptHintOffer(*game);
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(desktop.isShowingAd());
    // The video is measured in frames, so kVideoFrames calls carry it to its end. Each harness
    // step gives the engine a chance to deliver reports waiting in its main-thread queue.
    for (int frame = 0; frame < VideoAdUtil_Desktop::kVideoFrames; ++frame) {
        desktop.onFrame();
        harness.step();
    }
    EXPECT_FALSE(desktop.isShowingAd());
    // The reports come from another thread, so a few more frames are run before the hint's nodes
    // are expected.
    harness.step(3);
    EXPECT_EQ(frameOf(layer->getChildByTag(9)), "hints_count_frame.png");
    harness.advance(1.1);
    EXPECT_EQ(countText(*layer), "4") << "the close report started the countdown";
    // 1.1 + 5.2 = 6.3 s since the close report, just beyond the point where the layer closes.
    harness.advance(5.2);
    EXPECT_EQ(game->getChildByTag(8), nullptr);
    EXPECT_EQ(desktop.getDelegate(), nullptr) << "the layer stopped listening as it went";
}

TEST_F(GameSceneScreenTest, DesktopStandInSkippedOrFailingVideoLeavesTheOffer) {
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skipped" : "failing");
        SharedDesktopVideoAds desktop(skip ? VideoAdUtil_Desktop::Mode::Available
                                           : VideoAdUtil_Desktop::Mode::Fail);
        GameScene* game = open(3);
        ASSERT_NE(game, nullptr);
        startPlay();
        PauseLayer* layer = acceptHintOffer(*game);
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(desktop.isShowingAd());
        // A skip ends the video at once, while the failing one is driven through all its frames
        // first. Neither may count as watched.
        if (skip) {
            desktop.skipAd();
        } else {
            for (int frame = 0; frame < VideoAdUtil_Desktop::kVideoFrames; ++frame) {
                desktop.onFrame();
            }
        }
        // Two seconds are long enough for a late report or a wrongly started countdown to show.
        // The countdown frame (tag 9) must be missing while the offer's dialog (tag 3) stays.
        harness.advance(2.0);
        EXPECT_NE(layer->getChildByTag(3), nullptr) << "the offer's dialog is still there";
        EXPECT_EQ(layer->getChildByTag(9), nullptr);
        EXPECT_EQ(desktop.getDelegate(), nullptr);
        // Leaves the screen inside the round, because this round's video object is destroyed at
        // the end of the loop body, well before TearDown would replace the scene.
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        harness.step();
    }
}

TEST_F(GameSceneScreenTest, PauseMenuFreezesTheEngineAndTheGameButtonResumes) {
    GameScene* game = open(4);
    ASSERT_NE(game, nullptr);
    startPlay();
    takeAudio();
    gametest::clearHostRequests();
    tapHud(*game, 4);
    EXPECT_EQ(takeAudio(), (std::vector<std::string>{"pauseAllEffects", "playEffect SE_Enter.wav",
                                                     "pauseBackgroundMusic"}));
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    EXPECT_TRUE(game->getGameLayer()->isPaused());
    EXPECT_EQ(gametest::hostRequests(), (std::vector<std::string>{"showIconAd(3)"}));
    auto* layer = dynamic_cast<PauseLayer*>(game->getChildByTag(8));
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer->getChildByTag(1), nullptr) << "the pause panel";

    // The pause menu's children are the title button at 0 and the game button at 1.
    engine::Node* gameButton = layer->getChildByTag(2)->getChildren()[1];
    harness.tap(centreOf(*gameButton));
    // Resuming stops the effects that opening the menu had only paused, so none of them plays on
    // into the game. The stop comes before the enter sound, which would otherwise be cut off with
    // them.
    EXPECT_EQ(takeAudio(), (std::vector<std::string>{"stopAllEffects", "playEffect SE_Enter.wav",
                                                     "resumeBackgroundMusic"}));
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_FALSE(game->getGameLayer()->isPaused());
    EXPECT_TRUE(game->getPauseMenu()->isEnabled());
    EXPECT_EQ(game->getChildByTag(8), nullptr);
    // Opening the menu asks for the icon advertisement with 3 and returning to play asks with 0,
    // each once.
    EXPECT_EQ(gametest::hostRequests(), (std::vector<std::string>{"showIconAd(3)", "showIconAd(0)"}));
}

TEST_F(GameSceneScreenTest, PauseMenuTakesEveryTouch) {
    GameScene* game = open(4);
    ASSERT_NE(game, nullptr);
    startPlay();
    tapHud(*game, 4);
    auto* input = dynamic_cast<InputLayer*>(game->getChildByTag(2));
    ASSERT_NE(input, nullptr);
    // Away from the pause menu's own buttons: the board, the HUD row, the corners.
    const engine::Vec2 points[] = {
        {20.0f, 20.0f}, {300.0f, 60.0f}, {160.0f, 110.0f}, {160.0f, 300.0f}, centreOf(*hudItem(*game, 3))};
    // Finger 5 is again the marker for a leak to the input layer. The last of the points is the
    // centre of the reset button, which lies under the pause layer.
    for (const engine::Vec2 point : points) {
        harness.touchBegan(5, point);
        harness.touchEnded(5, point);
    }
    EXPECT_NE(input->getTouchId(), 5) << "no touch reached the input layer";
    EXPECT_NE(game->getChildByTag(8), nullptr);
    // Gives a reset that slipped through some frames to replace the screen before the check.
    harness.step(30);
    EXPECT_EQ(running(), game) << "the reset button under the pause layer did nothing";
}

TEST_F(GameSceneScreenTest, SecondPauseRequestAddsNoSecondLayer) {
    GameScene* game = open(4);
    ASSERT_NE(game, nullptr);
    startPlay();
    // Calls pauseGame directly, since a second tap on the HUD would be swallowed by the first
    // layer and never ask again. With false it opens the pause menu, as the frozen engine shows.
    game->pauseGame(false);
    game->pauseGame(false);
    int layers = 0;
    for (engine::Node* child : game->getChildren()) {
        layers += dynamic_cast<PauseLayer*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(layers, 1);
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
}

TEST_F(GameSceneScreenTest, TitleButtonLeavesForStageSelectThroughAFade) {
    GameScene* game = open(4);
    ASSERT_NE(game, nullptr);
    startPlay();
    tapHud(*game, 4);
    takeAudio();
    // Goes by position: the layer's second child is the button menu, and its first child leads to
    // stage select.
    engine::Node* titleButton = game->getChildByTag(8)->getChildren()[1]->getChildren()[0];
    harness.tap(centreOf(*titleButton));
    const std::vector<std::string> audio = takeAudio();
    EXPECT_NE(std::find(audio.begin(), audio.end(), "playBackgroundMusic BGM_Ending_title.mp3 looping"),
              audio.end());
    EXPECT_NE(std::find(audio.begin(), audio.end(), "playEffect SE_Enter.wav"), audio.end());
    // The engine has to run again at this point, or the fade to stage select would never move on.
    // The game also counts as over already, although its screen is still fading out.
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_FALSE(PrivateUserDefault::getIsInGame());
    EXPECT_TRUE(game->getIsGameOver());
    harness.step();
    // The checks at 0.25 s and 0.35 s enclose the end of the fade: a transition is still the
    // running scene at the first, and stage select has replaced it by the second.
    harness.advance(0.25);
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene()),
              nullptr)
        << "still fading";
    harness.advance(0.1);
    EXPECT_NE(runningScreen<SelectScene>(), nullptr);
}

TEST_F(GameSceneScreenTest, ResetRebuildsTheStageBehindItsHelpOverlay) {
    GameScene* game = open(6);
    ASSERT_NE(game, nullptr);
    startPlay();
    // Makes one move, so the score of 0 found later proves a new count and not an untouched one.
    game->updateScore();
    gametest::clearHostRequests();
    tapHud(*game, 3);
    harness.advance(0.7);
    GameScene* fresh = running();
    ASSERT_NE(fresh, nullptr);
    // Only the address of the old screen is compared. After the change of scenes it may be
    // destroyed, so game must not be dereferenced from here on.
    EXPECT_NE(fresh, game);
    EXPECT_EQ(fresh->getStageId(), 6);
    EXPECT_EQ(fresh->getGameMode(), kGameModeNormal);
    EXPECT_TRUE(fresh->getWithSplashAd());
    EXPECT_EQ(fresh->getScore(), 0);
    EXPECT_NE(fresh->getChildByTag(7), nullptr);
    EXPECT_FALSE(fresh->getPauseMenu()->isEnabled());
    // A reset asks for the splash as a next stage does, and the full comparison shows that it
    // reports no new start.
    EXPECT_EQ(gametest::hostRequests(), (std::vector<std::string>{"showIconAd(0)", "showAdSplash(5)"}));
}

// A stage that cannot be built still gives a screen, with a way back.
class BrokenStageTest : public GameSceneScreenFixture {};

TEST_F(BrokenStageTest, LogsOnceShowsAMessageAndATapLeadsBack) {
    engine::LogCapture capture;
    // Builds the scene apart from running it, so that the lines counted below come from the
    // building alone.
    engine::Scene* built = GameScene::createScene(kGameModeNormal, 999, false);
    ASSERT_NE(built, nullptr);
    int lines = 0;
    // Counts by tag and not by text, so a second complaint from the game screen fails the test
    // whatever it says.
    for (const engine::LogRecord& record : capture.records()) {
        lines += record.tag == "GameScene" ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
    engine::Director::getInstance()->replaceScene(built);
    harness.step();
    GameScene* game = running();
    ASSERT_NE(game, nullptr);
    // Without a board getGameLayer gives null, so code that uses it has to cope with that on this
    // screen.
    EXPECT_EQ(game->getGameLayer(), nullptr);
    EXPECT_EQ(game->getChildByTag(7), nullptr);
    EXPECT_NE(textOf(game->getChildByTag(GameScene::kTagBrokenStageMessage)).find("999"), std::string::npos);
    harness.tap({160.0f, 240.0f});
    harness.advance(0.4);
    EXPECT_NE(runningScreen<SelectScene>(), nullptr);
}

TEST_F(BrokenStageTest, PauseMenuTitleButtonLeadsBack) {
    GameScene* game = open(999);
    ASSERT_NE(game, nullptr);
    // There is no help overlay to dismiss on a broken stage, so the HUD works at once and the test
    // does without startPlay.
    EXPECT_TRUE(game->getPauseMenu()->isEnabled());
    tapHud(*game, 2);
    EXPECT_EQ(game->getChildByTag(8), nullptr) << "no hint without a board";
    tapHud(*game, 4);
    ASSERT_NE(game->getChildByTag(8), nullptr);
    // The title button must lead away even though there is no board behind the menu to pause or
    // resume.
    engine::Node* titleButton = game->getChildByTag(8)->getChildByTag(2)->getChildren()[0];
    harness.tap(centreOf(*titleButton));
    harness.advance(0.4);
    EXPECT_NE(runningScreen<SelectScene>(), nullptr);
}

}  // namespace

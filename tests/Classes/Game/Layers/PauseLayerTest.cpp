/*
 * Drives PauseLayer through simulated taps and scripted video reports, and checks what it shows,
 * plays, logs and asks of the game. A fixture adds the layer to a scene under tag 8, looks up its
 * children by tag and lets fakes record the calls that leave it. Pause mode goes from opening to a
 * button press. Hint mode goes from the offer through yes, the finish report and the close report
 * to a countdown that resumes the game. Reactions to video reports need frames to run, so the
 * tests step the harness after a report before looking at the result.
 */
#include "Game/Layers/PauseLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Common/PrivateUserDefault.h"
#include "LaunchedGame.h"
#include "Scenes/PauseDelegate.h"
#include "ScriptedVideoAds.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TMXTiledMap.h"

namespace {

// The game screen's side, recording what the layer asks of it.
class RecordingGame : public PauseDelegate {
public:
    engine::Menu* getPauseMenu() override { return nullptr; }
    // The two kinds of resume are recorded under different words, so a test can tell the end of
    // the countdown ("restart hint") from a button press ("restart").
    void restartTouched(bool isHint) override { calls.push_back(isHint ? "restart hint" : "restart"); }
    void titleTouched() override { calls.push_back("title"); }
    int getStage() override { return stage; }

    std::vector<std::string> calls;
    // Stage 7 has a hint file. Tests change this field to 999 to get a stage without one, before
    // opening the layer or between the offer and the video.
    int stage = 7;
};

// Fixture that holds one layer at a time. Child tags depend on the mode: the pause menu uses 1 for
// its panel and 2 for its buttons; the hint offer uses 1 for the dimmer, 3 for the dialog and 4
// for its buttons; after the video, 5 is the map, 6 and 7 the background, 8 the solved pieces, 9
// the count frame and later the banner, 10 the count label.
class PauseLayerTest : public gametest::ScreenFixture {
protected:
    // The layer leaves the screen while the scripted video side still exists.
    void TearDown() override {
        // The scene is inherited, so it outlives the members declared here. Without this step it
        // could still hold the layer after `ads` has been destroyed. The layer may already have
        // closed itself, and `retained` keeps the pointer usable even then.
        if (layer != nullptr) {
            layer->removeFromParentAndCleanup(true);
        }
    }

    // Uses EXPECT because googletest's fatal assertions need a function that returns void; callers
    // assert on the returned pointer instead. A second call replaces both `layer` and `retained`,
    // so the tests that open twice close the first layer beforehand.
    PauseLayer* open(bool isHint) {
        layer = PauseLayer::createWithDelegate(&game, isHint);
        EXPECT_NE(layer, nullptr);
        if (layer != nullptr) {
            retained = engine::RefPtr<PauseLayer>(layer);
            scene->addChild(layer, 8, 8);
        }
        return layer;
    }
    // Looks among the scene's children, where tag 8 is the layer. The solved pieces also carry tag
    // 8, but they are children of the layer and don't count here.
    bool isOpen() const { return scene->getChildByTag(8) != nullptr; }

    engine::Sprite* sprite(int tag) const { return dynamic_cast<engine::Sprite*>(layer->getChildByTag(tag)); }
    engine::Menu* menu(int tag) const { return dynamic_cast<engine::Menu*>(layer->getChildByTag(tag)); }
    // Picks by position among the menu's children: 0 is title or yes, 1 is game or no. A missing
    // menu, an index past the end or a child of another type gives null.
    engine::MenuItemSprite* button(int menuTag, std::size_t index) const {
        engine::Menu* row = menu(menuTag);
        if (row == nullptr || row->getChildren().size() <= index) {
            return nullptr;
        }
        return dynamic_cast<engine::MenuItemSprite*>(row->getChildren()[index]);
    }
    // A failed assertion here leaves this helper but not the calling test, which runs on without
    // the tap.
    void press(int menuTag, std::size_t index) {
        engine::MenuItemSprite* item = button(menuTag, index);
        ASSERT_NE(item, nullptr);
        harness.tap(centreOf(*item));
    }
    // A missing label and an empty one both read as "", so checks for the label's absence look up
    // tag 10 directly.
    std::string countText() const {
        auto* label = dynamic_cast<engine::Label*>(layer->getChildByTag(10));
        return label != nullptr ? label->getString() : "";
    }
    // Opens the hint offer, accepts, and lets the host report a watched video.
    void watchHint() {
        ASSERT_NE(open(true), nullptr);
        press(4, 0);
        ads.didVideoAdShowFinish(true);
        // The layer reacts to the report in a later frame, so the hint isn't there until these
        // steps have run. The countdown isn't running yet: the label stays at 5 until the close
        // report.
        harness.step(2);
    }

    RecordingGame game;
    gametest::ScriptedVideoAds ads;
    PauseLayer* layer = nullptr;
    // Keeps the layer alive after it has left the scene, so tests can still read its children once
    // a button has closed it.
    engine::RefPtr<PauseLayer> retained;
};

TEST_F(PauseLayerTest, PauseMenuHasThePanelAndTitleThenGameButtons) {
    ASSERT_NE(open(false), nullptr);
    engine::Sprite* panel = sprite(1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getSpriteFrameName(), "pause_bg.png");
    EXPECT_EQ(panel->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 160.0f);
    EXPECT_FLOAT_EQ(panel->getPositionY(), 240.0f);

    engine::Menu* row = menu(2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getLocalZOrder(), 2);
    engine::MenuItemSprite* title = button(2, 0);
    engine::MenuItemSprite* gameButton = button(2, 1);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(gameButton, nullptr);
    auto frameOf = [](engine::Node* image) {
        return dynamic_cast<engine::Sprite*>(image)->getSpriteFrameName();
    };
    EXPECT_EQ(frameOf(title->getNormalImage()), "pause_btn_title.png");
    EXPECT_EQ(frameOf(gameButton->getNormalImage()), "pause_btn_game.png");
    // The pressed look is the darkened one; the normal image has to stay white, so the tint must
    // not reach both.
    EXPECT_EQ(title->getSelectedImage()->getColor(), (engine::Color3B{166, 166, 166}));
    EXPECT_EQ(gameButton->getSelectedImage()->getColor(), (engine::Color3B{166, 166, 166}));
    EXPECT_EQ(gameButton->getNormalImage()->getColor(), (engine::Color3B{255, 255, 255}));

    const float height = gameButton->getBoundingBox().size.height;
    EXPECT_FLOAT_EQ(row->getPositionX(), 160.0f);
    EXPECT_FLOAT_EQ(row->getPositionY(), height * 6.7045455f);
    // Item boxes are in the menu's own coordinates. The pair has a 10 point gap and its middle at
    // 0, so the menu's x of 160 centres it in the 320 point wide window.
    EXPECT_NEAR(gameButton->getBoundingBox().getMinX() - title->getBoundingBox().getMaxX(), 10.0f, 1e-3f);
    EXPECT_NEAR((title->getBoundingBox().getMinX() + gameButton->getBoundingBox().getMaxX()) / 2.0f, 0.0f,
                1e-3f);
}

TEST_F(PauseLayerTest, PauseMenuAsksForIconKindThreeAndKindZeroWhenItGoes) {
    ASSERT_NE(open(false), nullptr);
    EXPECT_EQ(gametest::hostRequests(), (std::vector<std::string>{"showIconAd(3)"}));
    press(2, 1);
    // The list of host requests accumulates, so comparing it whole pins the order as well as the
    // absence of any further request.
    EXPECT_EQ(gametest::hostRequests(), (std::vector<std::string>{"showIconAd(3)", "showIconAd(0)"}));
    EXPECT_EQ(ads.destroyRequests, 0) << "the pause menu never listens to video reports";
}

// The game button stops the effects and resumes; the title button starts the title music and leaves.
TEST_F(PauseLayerTest, PauseMenuButtonsCloseTheLayer) {
    struct Case {
        std::size_t button;
        std::string audio;
        std::string call;
    };
    const Case cases[] = {{1, "stopAllEffects", "restart"},
                          {0, "playBackgroundMusic BGM_Ending_title.mp3 looping", "title"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        game.calls.clear();
        ASSERT_NE(open(false), nullptr);
        // Empties the audio record, so that what is read after the press comes from the press
        // alone.
        takeAudio();
        press(2, c.button);
        EXPECT_EQ(takeAudio(), (std::vector<std::string>{c.audio}));
        EXPECT_EQ(game.calls, (std::vector<std::string>{c.call}));
        EXPECT_FALSE(isOpen());
    }
}

TEST_F(PauseLayerTest, TitleMusicFollowsTheSoundSwitch) {
    // The switch is off before the layer opens. The press must then play nothing, yet still report
    // the title to the game.
    PrivateUserDefault::setSound(false);
    ASSERT_NE(open(false), nullptr);
    takeAudio();
    press(2, 0);
    EXPECT_TRUE(takeAudio().empty());
    EXPECT_EQ(game.calls, (std::vector<std::string>{"title"}));
}

TEST_F(PauseLayerTest, TakesEveryTouchAndLogsIt) {
    engine::LogCapture capture;
    ASSERT_NE(open(false), nullptr);
    const engine::Vec2 points[] = {{5.0f, 5.0f}, {160.0f, 470.0f}, {315.0f, 100.0f}};
    for (const engine::Vec2 point : points) {
        harness.tap(point);
    }
    // One line for each tap, none of which lands on a button: no call reaches the game and the
    // layer stays open.
    EXPECT_EQ(capture.count("PauseLayer::onTouchBegan"), 3);
    EXPECT_TRUE(game.calls.empty());
    EXPECT_TRUE(isOpen());
}

TEST_F(PauseLayerTest, HintOfferHasTheDimmerDialogAndYesThenNo) {
    ASSERT_NE(open(true), nullptr);
    auto* dimmer = dynamic_cast<engine::LayerColor*>(layer->getChildByTag(1));
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->getOpacity(), 180);
    EXPECT_FLOAT_EQ(dimmer->getContentSize().width, 320.0f);
    EXPECT_FLOAT_EQ(dimmer->getContentSize().height, 480.0f);

    engine::Sprite* dialog = sprite(3);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getSpriteFrameName(), "hints_fream.png");
    EXPECT_FLOAT_EQ(dialog->getPositionX(), 160.0f);
    EXPECT_FLOAT_EQ(dialog->getPositionY(), 480.0f * 0.55f);
    ASSERT_EQ(dialog->getChildrenCount(), 1u);
    auto* text = dynamic_cast<engine::Sprite*>(dialog->getChildren()[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getSpriteFrameName(), "hints_text.png");
    EXPECT_FLOAT_EQ(text->getPositionX(), dialog->getContentSize().width / 2.0f);
    // Measured in the dialog's coordinates from its top edge. With a dialog 200 high and a text 40
    // high, y would be 200 - 70 = 130.
    EXPECT_FLOAT_EQ(text->getPositionY(),
                    dialog->getContentSize().height - text->getContentSize().height * 1.75f);

    engine::Menu* row = menu(4);
    ASSERT_NE(row, nullptr);
    engine::MenuItemSprite* yes = button(4, 0);
    engine::MenuItemSprite* no = button(4, 1);
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(yes->getNormalImage())->getSpriteFrameName(), "hints_btn_1.png");
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(no->getNormalImage())->getSpriteFrameName(), "hints_btn_2.png");
    // The row sits half a button's height below the dialog's y of 264 (480 × 0.55).
    EXPECT_FLOAT_EQ(row->getPositionY(), dialog->getPositionY() - yes->getBoundingBox().size.height / 2.0f);
    EXPECT_NEAR(no->getBoundingBox().getMinX() - yes->getBoundingBox().getMaxX(), 10.0f, 1e-3f);
    EXPECT_TRUE(gametest::hostRequests().empty()) << "the hint offer asks for no icon advertisement";
}

TEST_F(PauseLayerTest, YesWithAVideoAsksForItAndKeepsTheDialog) {
    // Set to true first, so that the false read after the press shows that yes cleared it.
    PrivateUserDefault::setIsInGame(true);
    ASSERT_NE(open(true), nullptr);
    takeAudio();
    press(4, 0);
    EXPECT_FALSE(PrivateUserDefault::getIsInGame());
    EXPECT_EQ(takeAudio(), (std::vector<std::string>{"playEffect SE_Enter.wav", "pauseBackgroundMusic"}));
    EXPECT_EQ(ads.showRequests, 1);
    // The cast yields the address of the layer's VideoAdDelegate part, which under multiple
    // inheritance can differ from the address of the layer itself.
    EXPECT_EQ(ads.delegate(), static_cast<VideoAdDelegate*>(layer));
    EXPECT_NE(sprite(3), nullptr);
    EXPECT_NE(menu(4), nullptr);
}

TEST_F(PauseLayerTest, YesWithoutAVideoOnlyLeavesTheGameAloneThenNoResumes) {
    // With no video to show, yes still clears the in-game flag, plays its sound and pauses the
    // music. It makes no show request, and the dialog stays so that the player can answer no.
    ads.available = false;
    PrivateUserDefault::setIsInGame(true);
    ASSERT_NE(open(true), nullptr);
    takeAudio();
    press(4, 0);
    EXPECT_FALSE(PrivateUserDefault::getIsInGame());
    EXPECT_EQ(takeAudio(), (std::vector<std::string>{"playEffect SE_Enter.wav", "pauseBackgroundMusic"}));
    EXPECT_EQ(ads.showRequests, 0);
    EXPECT_NE(sprite(3), nullptr);
    press(4, 1);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"restart"}));
    EXPECT_TRUE(takeAudio().empty()) << "no does not stop running effects";
    EXPECT_FALSE(isOpen());
}

TEST_F(PauseLayerTest, LeavingInHintModeStopsListeningToVideoReports) {
    ASSERT_NE(open(true), nullptr);
    // Yes registers the layer for video reports, which gives the following no something to undo.
    press(4, 0);
    press(4, 1);
    // Hint mode never asked for kind 3, but closing still sends kind 0, as in the pause menu.
    EXPECT_EQ(gametest::hostRequests(), (std::vector<std::string>{"showIconAd(0)"}));
    EXPECT_EQ(ads.delegate(), nullptr);
    // Both reports come after the layer has left. With no delegate set they must not reach it, so
    // even three frames later it has no count frame.
    ads.didVideoAdShowFinish(true);
    ads.reportVideoAdClosed();
    harness.step(3);
    EXPECT_EQ(layer->getChildByTag(9), nullptr);
}

TEST_F(PauseLayerTest, VideoReactionsWaitForALaterFrame) {
    ASSERT_NE(open(true), nullptr);
    press(4, 0);
    takeAudio();
    ads.didVideoAdShowFinish(true);
    EXPECT_NE(sprite(3), nullptr) << "nothing happens inside the report";
    EXPECT_TRUE(takeAudio().empty());
    // Reactions are put off to a later frame: inside the report the dialog is still there and no
    // sound has been asked for; after these steps the dialog is gone and the music resumes.
    harness.step(2);
    EXPECT_EQ(sprite(3), nullptr);
    EXPECT_EQ(takeAudio(), (std::vector<std::string>{"resumeBackgroundMusic"}));
}

// A stage without a hint file says so, and its one button resumes the game: no video for an empty lot.
TEST_F(PauseLayerTest, AStageWithoutAHintSaysSoAndOffersNoVideo) {
    game.stage = 999;
    // Guards the premise: if a hint for stage 999 were ever added, the test would stop here
    // instead of failing further down for an unclear reason.
    ASSERT_FALSE(engine::FileUtils::getInstance().isFileExist(PauseLayer::hintFileName(999)));
    engine::LogCapture capture;
    ASSERT_NE(open(true), nullptr);
    EXPECT_EQ(capture.count("hint_stage_999.tmx: not found"), 1) << "a missing asset is named once";
    engine::Sprite* dialog = sprite(3);
    ASSERT_NE(dialog, nullptr);
    auto* text = dynamic_cast<engine::Label*>(dialog->getChildByTag(11));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "This stage has no hint.");
    ASSERT_NE(menu(4), nullptr);
    ASSERT_EQ(menu(4)->getChildren().size(), 1u) << "no button for a video";
    press(4, 0);
    EXPECT_EQ(game.calls, std::vector<std::string>{"restart"});
    EXPECT_FALSE(isOpen());

    // The same game object with a stage that has a hint now gets the normal two-button offer, so
    // the choice is made afresh at each opening.
    game.stage = 7;
    ASSERT_NE(open(true), nullptr);
    EXPECT_EQ(sprite(3)->getChildByTag(11), nullptr) << "a stage with a hint is offered one";
    EXPECT_EQ(menu(4)->getChildren().size(), 2u);
}

TEST_F(PauseLayerTest, WatchedVideoShowsTheHintMapOfTheStage) {
    watchHint();
    EXPECT_EQ(sprite(3), nullptr);
    EXPECT_EQ(menu(4), nullptr);
    auto* map = dynamic_cast<engine::TMXTiledMap*>(layer->getChildByTag(5));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getFileName(), "hint_stage_007.tmx");
    EXPECT_EQ(map->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(map->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(map->getPositionY(), 0.0f);

    engine::Sprite* frame = sprite(9);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getSpriteFrameName(), "hints_count_frame.png");
    const float ratio = CommonFunction::scaleRatio().y;
    EXPECT_NEAR(ratio, 0.84507f, 1e-4f) << "a 320 x 480 window";
    EXPECT_FLOAT_EQ(frame->getScale(), ratio);
    EXPECT_FLOAT_EQ(frame->getPositionX(), 160.0f);
    // The box already includes the scale. A scaled frame 50 high would stand at 480 - 30 = 450.
    EXPECT_FLOAT_EQ(frame->getPositionY(), 480.0f - 0.6f * frame->getBoundingBox().size.height);
    auto* label = dynamic_cast<engine::Label*>(layer->getChildByTag(10));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "5");
    EXPECT_EQ(label->getBMFontFilePath(), "hint_font.fnt");
    EXPECT_FLOAT_EQ(label->getScale(), ratio);
    EXPECT_FLOAT_EQ(label->getPositionY(), frame->getPositionY());
}

TEST_F(PauseLayerTest, HintBackgroundIsPlacedLikeTheBoard) {
    watchHint();
    std::vector<engine::Sprite*> low;
    engine::Sprite* lot = nullptr;
    for (engine::Node* node : layer->getChildren()) {
        auto* piece = dynamic_cast<engine::Sprite*>(node);
        // Two background sprites share tag 6, so a lookup by tag can't tell them apart. They are
        // collected in child order: main_bg_1 first, main_bg_3 second.
        if (piece != nullptr && node->getTag() == 6) {
            low.push_back(piece);
        } else if (piece != nullptr && node->getTag() == 7) {
            lot = piece;
        }
    }
    ASSERT_EQ(low.size(), 2u);
    ASSERT_NE(lot, nullptr);
    EXPECT_EQ(low[0]->getSpriteFrameName(), "main_bg_1.png");
    EXPECT_EQ(lot->getSpriteFrameName(), "main_bg_2.png");
    EXPECT_EQ(low[1]->getSpriteFrameName(), "main_bg_3.png");
    EXPECT_FLOAT_EQ(low[0]->getPositionY(), 240.0f);
    const float ratio = CommonFunction::scaleRatio().y;
    const float h1 = low[0]->getBoundingBox().size.height;
    // With the ratio of about 0.84507 this is 0.47610 - 0.11796 = 0.35814 of the first picture's
    // height, so a picture 100 high puts the lot at about 35.8.
    EXPECT_FLOAT_EQ(lot->getPositionY(), h1 * 0.5633803f * ratio - 0.11795775f * h1);
    // The ratio is applied on top of the box height. A third picture with a box 100 high stands
    // about 46.5 above the lot's top edge.
    EXPECT_FLOAT_EQ(low[1]->getPositionY(),
                    lot->getBoundingBox().getMaxY() + 0.55f * low[1]->getBoundingBox().size.height * ratio);
}

// The fixture's objects are not the sizes of the pieces' frames, so only the stretch gives them.
TEST_F(PauseLayerTest, SolvedPiecesAreStretchedToTheirObjects) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files.getSearchPaths();
    std::vector<std::string> withFixture = searchPaths;
    // The fixture folder goes to the front of the search path, so that its hint map is found ahead
    // of the game's own.
    withFixture.insert(withFixture.begin(), std::string(ZENTROVA_FIXTURE_DIR) + "/hint");
    files.setSearchPaths(withFixture);
    watchHint();
    // The search paths belong to a shared instance and are put back before the first assertion in
    // this body, so a failure below can't leave the fixture folder in place for later tests. The
    // map has been loaded by now.
    files.setSearchPaths(searchPaths);
    auto* map = dynamic_cast<engine::TMXTiledMap*>(layer->getChildByTag(5));
    ASSERT_NE(map, nullptr);
    const engine::ValueVector& objects = map->getObjectGroup("enemy")->getObjects();
    std::vector<engine::Sprite*> pieces;
    for (engine::Node* node : layer->getChildren()) {
        if (node->getTag() == 8) {
            pieces.push_back(dynamic_cast<engine::Sprite*>(node));
        }
    }
    ASSERT_EQ(pieces.size(), objects.size());
    const float ratio = CommonFunction::scaleRatio().y;
    // The same first term as in the lot's position, without the part subtracted there. Pieces are
    // raised by it while their x stays that of the object; a background picture 100 high gives
    // about 47.6.
    const float offset = sprite(6)->getBoundingBox().size.height * 0.5633803f * ratio;
    // Pieces and objects are matched by index, so the layer has to add the pieces in the order of
    // the map's objects.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(pieces[i], nullptr);
        const engine::ValueMap& object = objects[i].asValueMap();
        const int type = object.at("name").asInt();
        EXPECT_EQ(pieces[i]->getSpriteFrameName(),
                  type == 0 ? std::string("main_player.png") : "main_enemy_" + std::to_string(type) + ".png");
        const engine::Size frame = pieces[i]->getContentSize();
        // The object must differ from the picture by more than a point while the box below must
        // match it to a thousandth, so a piece left at its natural size fails.
        EXPECT_GT(std::fabs(frame.width - object.at("width").asFloat()), 1.0f) << "the fixture's own width";
        EXPECT_GT(std::fabs(frame.height - object.at("height").asFloat()), 1.0f)
            << "the fixture's own height";
        const engine::Rect box = pieces[i]->getBoundingBox();
        EXPECT_NEAR(box.getMinX(), object.at("x").asFloat(), 1e-3f);
        EXPECT_NEAR(box.getMinY(), object.at("y").asFloat() + offset, 1e-3f);
        EXPECT_NEAR(box.size.width, object.at("width").asFloat(), 1e-3f);
        EXPECT_NEAR(box.size.height, object.at("height").asFloat(), 1e-3f);
    }
}

TEST_F(PauseLayerTest, CountdownRunsFiveSecondsThenTheBannerThenCloses) {
    watchHint();
    takeAudio();
    ads.reportVideoAdClosed();
    harness.step(2);
    // The countdown starts here, at 0 s.
    const double start = harness.getElapsedSeconds();
    // Advances to an absolute time since the start, not by a fixed amount, so small overshoots of
    // single steps don't add up. From 0.95 s, runTo(1.05) advances about 0.1 s.
    auto runTo = [&](double seconds) { harness.advance(start + seconds - harness.getElapsedSeconds()); };
    EXPECT_EQ(takeAudio(), (std::vector<std::string>{"playEffect SE_Count.wav"}));
    EXPECT_EQ(countText(), "5");
    const char* const shown[] = {"5", "4", "3", "2", "1"};
    // Each change is bracketed by 0.05 s on both sides. For second 1, the label still reads 5 in
    // silence at 0.95 s, and at 1.05 s it reads 4 with exactly one count sound.
    for (int second = 1; second <= 4; ++second) {
        SCOPED_TRACE(second);
        runTo(second - 0.05);
        EXPECT_EQ(countText(), shown[second - 1]);
        EXPECT_TRUE(takeAudio().empty());
        runTo(second + 0.05);
        EXPECT_EQ(countText(), shown[second]);
        EXPECT_EQ(takeAudio(), (std::vector<std::string>{"playEffect SE_Count.wav"}));
    }
    runTo(4.95);
    EXPECT_EQ(countText(), "1");
    EXPECT_EQ(sprite(9)->getSpriteFrameName(), "hints_count_frame.png");
    runTo(5.05);
    EXPECT_EQ(layer->getChildByTag(10), nullptr) << "the label never shows 0";
    // The banner takes over tag 9 from the count frame, so the frame name tells which of the two
    // is on screen.
    engine::Sprite* banner = sprite(9);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getSpriteFrameName(), "hints_timeup.png");
    EXPECT_EQ(takeAudio(), (std::vector<std::string>{"playEffect SE_Count_Over.mp3"}));
    EXPECT_FLOAT_EQ(banner->getPositionY(), 480.0f * 0.55f);
    EXPECT_GT(banner->getPositionX(), 160.0f) << "still sliding in from the right";
    runTo(5.3);
    EXPECT_FLOAT_EQ(banner->getPositionX(), 160.0f);
    // Together with the check at 6.2 s this pins the closing moment to a window of a tenth of a
    // second. Other tests advance 6.3 s to be past it.
    runTo(6.1);
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(game.calls.empty());
    runTo(6.2);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(game.calls, (std::vector<std::string>{"restart hint"}));
    EXPECT_EQ(takeAudio(), (std::vector<std::string>{"stopAllEffects"}));
}

TEST_F(PauseLayerTest, FailedVideoLeavesTheOfferAndACloseStartsNothing) {
    ASSERT_NE(open(true), nullptr);
    press(4, 0);
    takeAudio();
    ads.didVideoAdShowFinish(false);
    // Unlike the other reactions, giving up the delegate role happens inside the report. The close
    // report that follows therefore finds no listener.
    EXPECT_EQ(ads.delegate(), nullptr) << "no longer the video delegate, at once";
    ads.reportVideoAdClosed();
    harness.step(3);
    EXPECT_EQ(takeAudio(), (std::vector<std::string>{"resumeBackgroundMusic"}));
    EXPECT_NE(sprite(3), nullptr);
    EXPECT_NE(menu(4), nullptr);
    // Calls the handler directly, past the missing registration: the layer itself must also ignore
    // a close when no video was watched to the end.
    layer->onReportVideoAdClosed();
    harness.advance(2.0);
    EXPECT_EQ(layer->getChildByTag(9), nullptr);
    EXPECT_TRUE(takeAudio().empty());
    press(4, 0);
    EXPECT_EQ(ads.showRequests, 2);
    EXPECT_EQ(ads.delegate(), static_cast<VideoAdDelegate*>(layer)) << "yes registers afresh";
}

// Once a video has been watched to the end, a later failure report for it changes nothing: the layer
// still listens, the hint stays and the close report starts the countdown, which closes the layer.
TEST_F(PauseLayerTest, FailureAfterASuccessChangesNothing) {
    watchHint();
    ads.didVideoAdShowFinish(false);
    harness.step(3);
    EXPECT_EQ(ads.delegate(), static_cast<VideoAdDelegate*>(layer)) << "still the video delegate";
    // A failure on its own makes the layer stop listening. Here the success came first, so no such
    // request may go out, or the close report would never arrive and the countdown would not
    // start.
    EXPECT_EQ(ads.destroyRequests, 0);
    EXPECT_EQ(countText(), "5");
    ads.reportVideoAdClosed();
    harness.step(2);
    harness.advance(6.3);
    EXPECT_FALSE(isOpen()) << "the countdown ran to its end";
    EXPECT_EQ(game.calls, (std::vector<std::string>{"restart hint"}));
}

TEST_F(PauseLayerTest, SecondSuccessStacksNoSecondHintMap) {
    watchHint();
    // Compares the number of children because a second map under the same tag would go unnoticed
    // in a lookup by tag.
    const std::size_t children = layer->getChildrenCount();
    ads.didVideoAdShowFinish(true);
    harness.step(3);
    EXPECT_EQ(layer->getChildrenCount(), children);
    ads.reportVideoAdClosed();
    harness.step(2);
    harness.advance(6.3);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(game.calls, (std::vector<std::string>{"restart hint"}));
}

TEST_F(PauseLayerTest, AvailabilityReportChangesNothing) {
    ASSERT_NE(open(true), nullptr);
    press(4, 0);
    takeAudio();
    ads.reportVideoAdAvailable();
    harness.step(3);
    // A video becoming available while the offer is open must neither play a sound nor replace the
    // dialog.
    EXPECT_TRUE(takeAudio().empty());
    EXPECT_NE(sprite(3), nullptr);
}

// The hint file read after the video cannot be found (the offer found one): the lot stays empty.
TEST_F(PauseLayerTest, MissingHintFileIsLoggedAndTheCountdownStillCloses) {
    engine::LogCapture capture;
    ASSERT_NE(open(true), nullptr);
    // The offer was made for stage 7, whose hint exists. The layer asks the game for the stage
    // again after the video and now gets one without a file.
    game.stage = 999;
    press(4, 0);
    ads.didVideoAdShowFinish(true);
    harness.step(2);
    EXPECT_EQ(capture.count("hint_stage_999.tmx"), 1);
    EXPECT_EQ(layer->getChildByTag(5), nullptr);
    // Even without a map the count label is set up, and the close report can still start the
    // countdown that ends the layer.
    EXPECT_EQ(countText(), "5");
    ads.reportVideoAdClosed();
    harness.step(2);
    harness.advance(6.3);
    EXPECT_FALSE(isOpen()) << "the player is not left behind a layer without buttons";
    EXPECT_EQ(game.calls, (std::vector<std::string>{"restart hint"}));
}

TEST(PauseLayerHintFile, NamesCarryAtLeastThreeDigits) {
    // Shorter numbers are filled with zeros, 7 to 007 and 42 to 042, while 123 stays as it is. The
    // cases 99 and 123 lie on either side of the point where the filling stops.
    const std::pair<int, const char*> cases[] = {{1, "hint_stage_001.tmx"},   {7, "hint_stage_007.tmx"},
                                                 {42, "hint_stage_042.tmx"},  {99, "hint_stage_099.tmx"},
                                                 {123, "hint_stage_123.tmx"}, {200, "hint_stage_200.tmx"}};
    for (const auto& [stage, name] : cases) {
        EXPECT_EQ(PauseLayer::hintFileName(stage), name);
    }
}

}  // namespace

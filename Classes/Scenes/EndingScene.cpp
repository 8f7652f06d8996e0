/*
 * Shows the move count of a finished stage and leads on to stage select or the next stage. init
 * stores the stage data and then builds the background and the buttons from it; missing art
 * shortens the layout instead of failing the screen. Entering starts the music and the icon
 * advertisement, and the splash waits until the transition is over. Each button handler creates
 * the following scene first and replaces this one only if that worked.
 */
#include "Scenes/EndingScene.h"

#include <cstdio>
#include <string>

#include "Common/CommonFunction.h"
#include "Native/NativeInterface.h"
#include "Scenes/GameScene.h"
#include "Scenes/SceneButtons.h"
#include "Scenes/ScreenScene.h"
#include "Scenes/SelectScene.h"
#include "engine/app/Director.h"
#include "engine/base/CreateAutoreleased.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

namespace {
constexpr int kBackgroundTag = 1;
constexpr int kMenuTag = 2;
constexpr int kFrameTag = 3;
constexpr float kButtonGap = 10.0f;
// Height of the menu counted in title-button heights, so it follows the art's size: a button 44
// high puts the menu at 305 before the screen scale.
constexpr float kMenuHeightInButtons = 305.0f / 44.0f;
constexpr float kFadeSeconds = 0.3f;
constexpr int kIconAdKind = 2;
constexpr int kSplashAdKind = 5;
constexpr const char* kMusic = "BGM_Ending_title.mp3";
constexpr const char* kEnterEffect = "SE_Enter.wav";
}  // namespace

EndingScene::EndingScene()
    : m_gameMode(kGameModeNormal), m_stage(0), m_isSuccess(false), m_isLastStage(false) {}

engine::Scene* EndingScene::createScene(_GameMode mode, int stage, bool success, int score) {
    return createSceneWithScreen(create(mode, stage, success, score), kSceneTag, "EndingScene",
                                 "stage " + std::to_string(stage) + ": the result screen");
}

EndingScene* EndingScene::create(_GameMode mode, int stage, bool success, int score) {
    return engine::createAutoreleased(
        new EndingScene(), [&](EndingScene& ending) { return ending.init(mode, stage, success, score); });
}

// The fields must be set before setBG and setButtons, which read the centre, the last-stage flag
// and the score. Neither helper reports failure, so only the scene base can make this return
// false.
bool EndingScene::init(_GameMode mode, int stage, bool success, int score) {
    if (!engine::Scene::init()) {
        return false;
    }
    m_winSize = engine::Director::getInstance()->getWinSize();
    m_center = engine::Vec2{m_winSize.width * 0.5f, m_winSize.height * 0.5f};
    m_gameMode = mode;
    m_stage = stage;
    m_isSuccess = success;
    m_score = score;
    m_isLastStage = stage == kLastStage;
    setBG();
    setButtons();
    return true;
}

void EndingScene::setBG() {
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("ending_bg.png")) {
        background->setPosition(m_center);
        addChild(background, 1, kBackgroundTag);
    }
}

void EndingScene::setButtons() {
    const float s = CommonFunction::scaleRatio().y;
    engine::MenuItemSprite* title =
        createTintedButton("ending_title.png", [this](engine::Ref*) { titleTouched(); });
    engine::MenuItemSprite* next =
        createTintedButton("ending_nextstage.png", [this](engine::Ref*) { nextTouched(); });
    // Without this button there is no menu to place the frame against, so the frame and score are
    // left out too and the whole screen becomes the way back.
    if (!title) {
        setTapBackToSelect();
        return;
    }
    // Without the next-stage frame (the frame cache has named it) the way back stays.
    engine::Menu* menu =
        m_isLastStage || !next ? engine::Menu::create(title) : engine::Menu::create(title, next);
    const float titleHeight = title->getContentSize().height;
    menu->setPosition(m_center.x, titleHeight * kMenuHeightInButtons * s);
    menu->alignItemsHorizontallyWithPadding(kButtonGap);
    addChild(menu, 2, kMenuTag);

    engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("ending_frame.png");
    if (!frame) {
        return;
    }
    const float frameHeight = frame->getContentSize().height;
    const float frameWidth = frame->getContentSize().width;
    // Scale before placing: the bounding box read below includes the scale, while the content size
    // used for the children does not.
    frame->setScale(s);
    // With a title button 44 high, a scale of 1, the menu at 305 and a frame 200 high, y is 305 +
    // 100 + 33 = 438.
    frame->setPosition(
        m_center.x, menu->getPositionY() + frame->getBoundingBox().size.height / 2.0f + titleHeight * 0.75f);
    addChild(frame, 3, kFrameTag);

    // Placed by the frame's height across and its width up, as the art was laid out.
    engine::Sprite* caption = engine::Sprite::createWithSpriteFrameName("ending_move.png");
    if (!caption) {
        return;
    }
    caption->setPosition(frameHeight / 2.0f, frameWidth * 0.63f);
    frame->addChild(caption);

    // Room for any 32-bit int: the longest, -2147483648, needs 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_score);
    if (engine::Label* score = engine::Label::createWithBMFont(GameFont::kEnding, text)) {
        // Hangs the number under the caption, which must already be placed: with the caption's
        // lower edge at 100 and a label 20 high, y is 100 - 15 = 85.
        score->setPosition(frameHeight / 2.0f,
                           caption->getBoundingBox().getMinY() - score->getContentSize().height * 0.75f);
        frame->addChild(score);
    }
}

void EndingScene::setTapBackToSelect() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        titleTouched();
        return true;
    };
    // The listener is tied to this node, so it goes away with the screen and its captured pointer
    // is not used afterwards.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void EndingScene::onEnter() {
    engine::Scene::onEnter();
    NativeExt::NativeInterface::showIconAd(kIconAdKind);
    CommonFunction::myBackgroundMusicPlayWithFile(kMusic, true);
}

void EndingScene::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
    // Held back until the transition has finished, so the splash does not cover the fade.
    NativeExt::NativeInterface::showAdSplashEnding(kSplashAdKind);
}

// Stops the music and starts the same track again, looping, so stage select opens with it from the
// beginning. The mode passed on is the normal one, not the stored one.
void EndingScene::titleTouched() {
    CommonFunction::stopBackPlayMusic();
    CommonFunction::myEffectPlayWithFile(kEnterEffect);
    CommonFunction::myBackgroundMusicPlayWithFile(kMusic, true);
    if (engine::Scene* select = SelectScene::createScene(kGameModeNormal, false)) {
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, select));
    }
}

void EndingScene::nextTouched() {
    CommonFunction::stopBackPlayMusic();
    CommonFunction::myEffectPlayWithFile(kEnterEffect);
    // Stage 12 leads to 13. No upper limit is checked here; setButtons omits the button on stage
    // 200.
    if (engine::Scene* game = GameScene::createScene(m_gameMode, m_stage + 1, true)) {
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, game));
    }
}

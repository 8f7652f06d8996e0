/*
 * Plays the title intro as a timed script: building the screen places the board and the cars,
 * whose actions wait out staggered delays, and one callback 2.95 s in brings on the towed title
 * and the main menu. Later steps take their positions from the window size and from board
 * rectangles measured during the build, so those come first. The sprite sheet is held for the
 * screen's whole life because that callback still creates sprites by frame name. Buttons lead to
 * short handlers that pass the work to the native interface, the saved settings or a new stage
 * select scene.
 */
#include "Scenes/TitleScene.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "Common/PrivateUserDefault.h"
#include "Native/NativeInterface.h"
#include "Scenes/SceneButtons.h"
#include "Scenes/ScreenScene.h"
#include "Scenes/SelectScene.h"
#include "engine/action/Animate.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Place.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/app/Director.h"
#include "engine/base/CreateAutoreleased.h"
#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

namespace {
constexpr const char* kSpriteSheet = "title_gameimage.plist";
constexpr const char* kMusic = "BGM_Ending_title.mp3";
constexpr const char* kEnterEffect = "SE_Enter.wav";
constexpr float kFadeToSelectSeconds = 0.8f;
constexpr float kIconGap = 10.0f;
constexpr float kScoreLabelMargin = 10.0f;
constexpr int kIconAdKind = 1;
constexpr int kSplashAdKind = 1;

// The intro board's picture is 317 x 397; the cars stand at fixed places on it.
constexpr float kBoardWidth = 317.0f;
constexpr float kBoardHeight = 397.0f;

constexpr const char* kShareFormatAndroid = "ベストスコア%d%s Android アプリゲーム「%s」 #%s";
constexpr const char* kGameTitle = "ルミナーレ";
constexpr const char* kHashtagWord = "ルミナ";

// When the screen's own wait hands over to the title sequence: the main car's start plus its first move.
constexpr float kTitleSequenceStart = 2.95f;

// One car that pulls aside in the intro. Its tag is also its z-order; 5 to 9 fill the gap between
// the main car's 4 and the small car's 10.
struct IntroCar {
    int tag;
    const char* frame;
    float x;  // right of the board's left edge, in board-picture units
    float y;  // down from the board's top edge, in board-picture units
    float startSeconds;
    float moveInD;  // horizontal move in units of d
    float moveSeconds;
};

// Each move starts once the one before it has ended: the first runs from 0.75 s to 1.05 s, when
// the second starts, and the last ends at 1.9 + 0.15 = 2.05 s, half a second before the main car
// sets off.
constexpr IntroCar kIntroCars[] = {
    {5, "title_car_3.png", 137.5f, 112.5f, 0.75f, -1.0f, 0.3f},
    {6, "title_car_2.png", 179.0f, 155.0f, 1.05f, 1.0f, 0.3f},
    {7, "title_car_3.png", 137.5f, 197.0f, 1.35f, -1.0f, 0.3f},
    {8, "title_car_6.png", 200.0f, 238.0f, 1.7f, 0.5f, 0.15f},
    {9, "title_car_5.png", 117.5f, 280.0f, 1.9f, -0.5f, 0.15f},
};
}  // namespace

TitleScene::TitleScene() : m_spriteSheet(kSpriteSheet) {}

engine::Scene* TitleScene::createScene(bool startingUp) {
    return createSceneWithScreen(createWithStartingUp(startingUp), -1, "TitleScene", "the title screen");
}

TitleScene* TitleScene::createWithStartingUp(bool startingUp) {
    return engine::createAutoreleased(new TitleScene(), &TitleScene::initWithStartingUp, startingUp);
}

std::string TitleScene::getShareText(engine::TargetPlatform platform, int bestScore) {
    if (platform != engine::TargetPlatform::Android) {
        return {};
    }
    // The first call only measures: it returns the length in bytes without the terminator. The
    // second may write one byte more than `size()`, since the string keeps room for its own ending
    // null. Both calls need the same arguments or the length no longer fits; the empty one fills
    // the `%s` right after the score.
    const int length =
        std::snprintf(nullptr, 0, kShareFormatAndroid, bestScore, "", kGameTitle, kHashtagWord);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, kShareFormatAndroid, bestScore, "", kGameTitle, kHashtagWord);
    return text;
}

bool TitleScene::initWithStartingUp(bool startingUp) {
    if (!engine::Scene::init()) {
        return false;
    }
    // These fields are set before the build steps, which read the window size. A missing picture
    // does not make this method fail; only the scene base does.
    m_winSize = engine::Director::getInstance()->getWinSize();
    m_center = engine::Vec2{m_winSize.width * 0.5f, m_winSize.height * 0.5f};
    m_platform = engine::getTargetPlatform();
    m_startingUp = startingUp;
    setBGObjects();
    setBestScoreLabel();
    return true;
}

void TitleScene::setBGObjects() {
    const float s = CommonFunction::scaleRatio().y;
    const float w = m_winSize.width;
    const float h = m_winSize.height;

    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("title_bg.png")) {
        background->setPosition(m_center);
        addChild(background, kBackgroundTag, kBackgroundTag);
    }

    engine::Sprite* board = engine::Sprite::createWithSpriteFrameName("title_ground_1.png");
    if (!board) {
        return;
    }
    const float boardHeight = board->getBoundingBox().size.height;
    // Puts the board's centre 255/397 of its height above the screen's bottom: a board 397 high
    // spans 56.5 to 453.5 before the scale ratio is applied.
    const float baseY = boardHeight * (255.0f / kBoardHeight);
    board->setPosition(w / 2.0f, baseY);
    // Measured before the move by `s`: the menu is laid out from this unscaled place, while the
    // cars follow the board's final rectangle. The two agree only when `s` is 1.
    m_groundRect = board->getBoundingBox();
    board->setPosition(w / 2.0f, baseY * s);
    addChild(board, kBoardTag, kBoardTag);
    const engine::Rect boardRect = board->getBoundingBox();

    if (engine::Sprite* upper = engine::Sprite::createWithSpriteFrameName("title_ground_2.png")) {
        upper->setPosition(w / 2.0f, h - upper->getBoundingBox().size.height * 0.6f * s);
        addChild(upper, kUpperGroundTag, kUpperGroundTag);
    }

    createMainCarObject(boardRect);
}

void TitleScene::createMainCarObject(engine::Rect board) {
    const float w = m_winSize.width;
    const float top = board.getMaxY();
    // The unit of the sideways moves, 85 picture units at the board's present size. The first car
    // stands at 137.5 and moves by -1 d, so it ends at 52.5.
    const float d = board.size.width * (85.0f / kBoardWidth);

    for (const IntroCar& car : kIntroCars) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(car.frame);
        if (!sprite) {
            continue;
        }
        sprite->setPosition(board.getMinX() + board.size.width * (car.x / kBoardWidth),
                            top - board.size.height * (car.y / kBoardHeight));
        sprite->runAction(engine::Sequence::create(
            engine::DelayTime::create(car.startSeconds),
            engine::MoveBy::create(car.moveSeconds, engine::Vec2{d * car.moveInD, 0.0f})));
        addChild(sprite, car.tag, car.tag);
    }

    if (engine::Sprite* mainCar = engine::Sprite::createWithSpriteFrameName("title_car_1.png")) {
        mainCar->setPosition(w / 2.0f, top - board.size.height * (50.0f / kBoardHeight));
        // Drives down from 50 to 332 picture units below the board's top, turns, then leaves to
        // the right: from half the screen width to 1.15 widths. The downward move ends at 2.55 +
        // 0.4 = 2.95 s, which `kTitleSequenceStart` must match if either time changes.
        mainCar->runAction(engine::Sequence::create(
            engine::DelayTime::create(2.55f),
            engine::MoveBy::create(0.4f, engine::Vec2{0.0f, -board.size.height * (282.0f / kBoardHeight)}),
            engine::CallFunc::create([mainCar] { mainCar->setRotation(-90.0f); }),
            engine::MoveBy::create(0.4f, engine::Vec2{w * 0.65f, 0.0f})));
        addChild(mainCar, kMainCarTag, kMainCarTag);
    }

    // The screen itself runs this wait, so the title and menu still come when the main car's
    // picture is missing. `board` is captured by copy because this method has long returned by
    // then.
    runAction(
        engine::Sequence::create(engine::DelayTime::create(kTitleSequenceStart),
                                 engine::CallFunc::create([this, board] { createTopCarAndTitle(board); })));
}

void TitleScene::createTopCarAndTitle(engine::Rect board) {
    const float w = m_winSize.width;
    engine::Sprite* smallCar = engine::Sprite::createWithSpriteFrameName("title_car_small.png");
    engine::Sprite* banner = engine::Sprite::createWithSpriteFrameName("title_title_back_1.png");
    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("title_title.png");
    engine::Sprite* puff = engine::Sprite::createWithSpriteFrameName("title_car_small_smork.png");
    // The menu is also set up when a picture is missing, so the player can still start without the
    // towed title.
    if (!smallCar || !banner || !title || !puff) {
        setMainMenu(m_groundRect);
        return;
    }

    const float carWidth = smallCar->getBoundingBox().size.width;
    const float startX = w + carWidth / 2.0f;
    const float carY = board.getMaxY() - board.size.height * (32.5f / kBoardHeight);
    smallCar->setPosition(startX, carY);
    addChild(smallCar, kSmallCarTag, kSmallCarTag);

    // Scaled before it is measured, so that the placing below uses the enlarged size.
    banner->setScale(1.15f);
    const engine::Size bannerSize = banner->getBoundingBox().size;
    banner->setPosition(smallCar->getBoundingBox().getMaxX() + bannerSize.width / 2.0f,
                        carY + bannerSize.height * 0.35f);
    addChild(banner, kBannerTag, kBannerTag);

    title->setPosition(banner->getPositionX(),
                       banner->getPositionY() + title->getBoundingBox().size.height * 0.1f);
    addChild(title, kTitleTag, kTitleTag);

    // Negative: the distance that brings the banner's centre from beyond the right edge to
    // mid-screen. Car, banner and title share it and the 0.8 s, which makes them move as one.
    const float dx = w / 2.0f - banner->getPositionX();

    // The second move by `dx` takes the car out past the left edge, leaving the title behind. It
    // is then put back at the right and drives in to stop near the left edge, 0.8 + 0.8 + 0.2 +
    // 0.55 = 2.35 s after the start.
    smallCar->runAction(engine::Sequence::create(
        engine::MoveBy::create(0.8f, engine::Vec2{dx, 0.0f}),
        engine::MoveBy::create(0.8f, engine::Vec2{dx, 0.0f}), engine::DelayTime::create(0.2f),
        engine::Place::create(engine::Vec2{startX, carY}),
        engine::MoveTo::create(0.8f - 0.25f, engine::Vec2{carWidth * 0.8f, carY})));

    puff->setOpacity(0);
    puff->setScale(0.9f);
    const engine::Size puffSize = puff->getBoundingBox().size;
    // The car stops with its centre at 0.8 of its width, so its right side is at 1.3 widths, where
    // the puff's left side begins.
    const engine::Vec2 puffStart{carWidth * 1.3f + puffSize.width / 2.0f, carY - puffSize.height * 0.15f};
    puff->setPosition(puffStart);
    addChild(puff, kPuffTag, kPuffTag);
    // This delay is the same 2.35 s; a change to the car's times has to be made here too.
    puff->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.8f + 0.8f + 0.2f + 0.8f - 0.25f),
        engine::CallFunc::create([puff] { puff->setOpacity(255); }),
        engine::MoveBy::create(0.15f, engine::Vec2{15.0f, 10.0f}), engine::Place::create(puffStart),
        engine::MoveBy::create(0.15f, engine::Vec2{15.0f, 10.0f}), engine::FadeOut::create(0.1f)));

    // The animation waits 0.8 s, until the move is over. Only the banner is removed; the title
    // stays.
    banner->runAction(engine::Spawn::create(
        engine::MoveBy::create(0.8f, engine::Vec2{dx, 0.0f}),
        engine::Sequence::create(engine::DelayTime::create(0.8f),
                                 CommonFunction::createAnimate("title_title_back_%d.png", 2, 4, 0.1f),
                                 engine::FadeOut::create(0.1f), engine::RemoveSelf::create())));

    title->runAction(engine::MoveBy::create(0.8f, engine::Vec2{dx, 0.0f}));

    setMainMenu(m_groundRect);
}

void TitleScene::setMainMenu(engine::Rect ground) {
    const float w = m_winSize.width;

    if (engine::MenuItemSprite* start =
            createTintedButton("title_btn_start.png", [this](engine::Ref*) { startTouched(); })) {
        start->setTag(kStartItemTag);
        start->setPosition(w / 2.0f, ground.getMinY() + start->getBoundingBox().size.height * 1.5f);
        // Disabled while it cannot be seen, and enabled once the fade ends, 2.5 s after the menu
        // is set up.
        start->setEnabled(false);
        start->setOpacity(0);
        start->runAction(
            engine::Sequence::create(engine::DelayTime::create(2.25f), engine::FadeIn::create(0.25f),
                                     engine::CallFunc::create([start] { start->setEnabled(true); }),
                                     engine::CallFunc::create([this] { onMainMenuAnimationDidFinished(); })));
        engine::Menu* startMenu = engine::Menu::create(start);
        startMenu->setPosition(0.0f, 0.0f);
        addChild(startMenu, kStartMenuTag, kStartMenuTag);
    }

    engine::Sprite* soundOn = engine::Sprite::createWithSpriteFrameName("title_icon_sound.png");
    engine::Sprite* soundOff = createPressedSprite("title_icon_sound.png");
    if (!soundOn || !soundOff) {
        return;
    }
    const float iconHeight = soundOn->getBoundingBox().size.height;
    engine::MenuItemToggle* sound = engine::MenuItemToggle::createWithCallback(
        [this](engine::Ref*) { soundTouched(); }, engine::MenuItemSprite::create(soundOn, nullptr, nullptr),
        engine::MenuItemSprite::create(soundOff, nullptr, nullptr));
    sound->setTag(kSoundItemTag);
    // Index 0 is the sound-on picture and 1 the sound-off one, an order `soundTouched` relies on.
    sound->setSelectedIndex(PrivateUserDefault::getSound() ? 0 : 1);

    std::vector<engine::MenuItem*> icons{sound};
    const struct {
        const char* frame;
        int tag;
        void (TitleScene::*handler)();
    } buttons[] = {{"title_icon_ranking.png", kRankingItemTag, &TitleScene::rankingTouched},
                   {"title_icon_review.png", kReviewItemTag, &TitleScene::reviewTouched},
                   {"title_icon_twitter.png", kShareItemTag, &TitleScene::twitterTouched}};
    for (const auto& button : buttons) {
        // Copied into the lambda, since `buttons` is gone by the time a button is tapped.
        const auto handler = button.handler;
        if (engine::MenuItemSprite* item =
                createTintedButton(button.frame, [this, handler](engine::Ref*) { (this->*handler)(); })) {
            item->setTag(button.tag);
            icons.push_back(item);
        }
    }
    engine::Menu* iconMenu = engine::Menu::createWithArray(icons);
    iconMenu->alignItemsHorizontallyWithPadding(kIconGap);
    const float rowY = ground.getMinY() + iconHeight * 0.85f;
    // Starts a full screen width left of the screen and slides to the middle, carrying all its
    // icons along.
    iconMenu->setPosition(-w, rowY);
    iconMenu->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.25f), engine::MoveTo::create(0.85f, engine::Vec2{w / 2.0f, rowY})));
    addChild(iconMenu, kIconMenuTag, kIconMenuTag);

    // The label was made during the build, before this row's height was known, so it gets its
    // place here.
    m_scoreLabelPosition = engine::Vec2{w - kScoreLabelMargin, rowY};
    if (engine::Label* label = getBestScoreLabel()) {
        label->setPosition(m_scoreLabelPosition);
    }
}

void TitleScene::onMainMenuAnimationDidFinished() {
    if (!m_startingUp) {
        NativeExt::NativeInterface::showAdSplash(kSplashAdKind);
    }
}

void TitleScene::setBestScoreLabel() {
    engine::Label* label = engine::Label::createWithBMFont(GameFont::kSelectWhite, "0");
    if (!label) {
        return;
    }
    // Anchored at its right edge, so a longer number grows to the left and keeps the margin.
    label->setAnchorPoint(engine::Vec2{1.0f, 0.25f});
    label->setPosition(m_scoreLabelPosition);
    label->setScale(0.75f);
    addChild(label, kBestScoreTag, kBestScoreTag);
}

engine::Label* TitleScene::getBestScoreLabel() const {
    return dynamic_cast<engine::Label*>(getChildByTag(kBestScoreTag));
}

void TitleScene::setBestScore() {
    engine::Label* label = getBestScoreLabel();
    if (!label) {
        return;
    }
    const int best = PrivateUserDefault::getBestScore(1);
    label->setString(best < 1 ? std::string() : std::to_string(best));
}

void TitleScene::onEnter() {
    engine::Scene::onEnter();
    setBestScore();
    NativeExt::NativeInterface::attachAdRectangle();
    NativeExt::NativeInterface::confirmNeedToDisplayAd();
    NativeExt::NativeInterface::showIconAd(kIconAdKind);
    CommonFunction::myBackgroundMusicPlayWithFile(kMusic, true);
    PrivateUserDefault::setIsInGame(false);
}

void TitleScene::startTouched() {
    CommonFunction::myEffectPlayWithFile(kEnterEffect);
    startGame();
}

void TitleScene::startGame() {
    startGame(kGameModeNormal);
}

void TitleScene::startGame(_GameMode mode) {
    // Must come before the scene is made, because stage select jumps to the saved page as it
    // builds. With stage 45 open, page 2 (stages 41 to 60) is saved.
    PrivateUserDefault::setSelectCurrentPage(
        SelectScene::getPageForUnlockedStage(PrivateUserDefault::getUnlockedStage()));
    if (engine::Scene* select = SelectScene::createScene(mode, true)) {
        engine::Director::getInstance()->replaceScene(
            engine::TransitionFade::create(kFadeToSelectSeconds, select));
    }
}

void TitleScene::soundTouched() {
    auto* menu = getChildByTag(kIconMenuTag);
    auto* toggle = menu ? dynamic_cast<engine::MenuItemToggle*>(menu->getChildByTag(kSoundItemTag)) : nullptr;
    if (!toggle) {
        return;
    }
    // The index read here is the state just switched to, so 0 means the sound is now on.
    if (toggle->getSelectedIndex() == 0) {
        PrivateUserDefault::setSound(true);
        CommonFunction::myBackgroundMusicPlayWithFile(kMusic, true);
    } else {
        PrivateUserDefault::setSound(false);
        CommonFunction::stopBackPlayMusic();
    }
    engine::KeyValueStore::getInstance().flush();
}

void TitleScene::twitterTouched() {
    CommonFunction::myEffectPlayWithFile(kEnterEffect);
    const std::string text = getShareText(m_platform, PrivateUserDefault::getBestScore(1));
    // The named string keeps the characters alive during this call; outside Android they are an
    // empty text.
    NativeExt::NativeInterface::launchTwitter(text.c_str());
}

void TitleScene::rankingTouched() {
    CommonFunction::myEffectPlayWithFile(kEnterEffect);
    NativeExt::NativeInterface::leaderBoard();
}

void TitleScene::reviewTouched() {
    CommonFunction::myEffectPlayWithFile(kEnterEffect);
    NativeExt::NativeInterface::launchReview();
}

/*
 * Runs the screen of a single stage from construction to hand-over. `init` adds the board and
 * input layer, then the HUD and either the help overlay or an exit message, depending on whether
 * the board exists. Dismissing the help leads to `startGame`; the board reports moves and the
 * clear back through the delegate methods, and `endGame` saves progress and schedules the result
 * screen. Children are looked up by tag and may be missing. `m_isGameOver` keeps the ending from
 * running twice, and `m_isLeaving` blocks pausing once a replacement scene is on its way.
 */
#include "Scenes/GameScene.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "Common/CommonFunction.h"
#include "Common/PrivateUserDefault.h"
#include "Game/Layers/GameLayer.h"
#include "Game/Layers/HelpLayer.h"
#include "Game/Layers/InputLayer.h"
#include "Game/Layers/PauseLayer.h"
#include "Native/NativeInterface.h"
#include "Scenes/EndingScene.h"
#include "Scenes/SceneButtons.h"
#include "Scenes/ScreenScene.h"
#include "Scenes/SelectScene.h"
#include "VideoAd/VideoAdUtil.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/CreateAutoreleased.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

namespace {

constexpr float kFadeSeconds = 0.3f;
// Time between the end of the stage and the result screen, during which the finished board stays
// visible.
constexpr float kEndingDelaySeconds = 0.75f;
// Used both between the HUD items and above their row.
constexpr float kHudPadding = 7.0f;
const char* const kEnterEffect = "SE_Enter.wav";

// A HUD frame: the circle in both states with `caption` inside it.
engine::MenuItemSprite* makeFrameItem(const char* caption, engine::MenuCallback callback) {
    auto* normal = engine::Sprite::createWithSpriteFrameName("main_circle_frame.png");
    auto* selected = engine::Sprite::createWithSpriteFrameName("main_circle_frame.png");
    auto* inside = engine::Sprite::createWithSpriteFrameName(caption);
    if (normal == nullptr || selected == nullptr || inside == nullptr) {
        return nullptr;
    }
    auto* item = engine::MenuItemSprite::create(normal, selected, std::move(callback));
    const engine::Size size = item->getContentSize();
    inside->setPosition(size.width / 2.0f, size.height * 0.65f);
    item->addChild(inside);
    return item;
}

}  // namespace

engine::Scene* GameScene::createScene(_GameMode mode, int stage, bool withSplashAd) {
    return createSceneWithScreen(create(mode, stage, withSplashAd), kTagInScene, "GameScene",
                                 "stage " + std::to_string(stage) + ": the game screen");
}

GameScene* GameScene::create(_GameMode mode, int stage, bool withSplashAd) {
    return engine::createAutoreleased(new GameScene(),
                                      [&](GameScene& game) { return game.init(mode, stage, withSplashAd); });
}

bool GameScene::init(_GameMode mode, int stage, bool withSplashAd) {
    if (!Layer::init()) {
        return false;
    }
    m_winSize = engine::Director::getInstance()->getWinSize();
    m_center = engine::Vec2{m_winSize.width * 0.5f, m_winSize.height * 0.5f};
    m_score = 0;
    m_gameMode = mode;
    m_stageId = stage;
    m_withSplashAd = withSplashAd;
    m_isSuccess = false;
    m_isGameStart = false;
    m_isGameOver = false;
    // The layers come first because `setSprites` chooses between the help overlay and the exit
    // message by looking for the board.
    setLayers();
    setSprites();
    // Without a board there is no game to start: the buttons work at once, as a way back.
    setTouchEnables(getGameLayer() == nullptr);
    if (getGameLayer() != nullptr && getChildByTag(kTagHelpLayer) == nullptr) {
        // No help overlay to dismiss: play starts at once rather than never.
        startGame();
    }
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_main.mp3", true);
    PrivateUserDefault::setIsInGame(true);
    return true;
}

// Creates the board with this screen as its delegate, then the input layer that forwards to the
// board. When the board cannot be made, the input layer is still added with a null delegate.
void GameScene::setLayers() {
    GameLayer* board = GameLayer::create(m_gameMode, this, m_stageId);
    if (board) {
        addChild(board, kTagGameLayer, kTagGameLayer);
    }
    InputLayer* input = InputLayer::create();
    if (input == nullptr) {
        engine::logPrint(engine::LogPriority::Error, "GameScene", "stage %d: the input layer cannot be made",
                         m_stageId);
        return;
    }
    input->setDelegate(board);
    addChild(input, kTagInputLayer, kTagInputLayer);
}

// Reached from the help overlay, or straight from `init` when there is no overlay. The start flag
// is what `getIsGameStart` reports to the board, so drags move cars only from here on.
void GameScene::startGame() {
    if (GameLayer* board = getGameLayer()) {
        board->startGame();
    }
    setTouchEnables(true);
    m_isGameStart = true;
}

void GameScene::endGame(bool success) {
    if (m_isGameOver) {
        return;
    }
    m_isSuccess = success;
    m_isGameOver = true;
    setTouchEnables(false);
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    if (audio.isBackgroundMusicPlaying()) {
        audio.stopBackgroundMusic(false);
    }
    // Progress is saved before the delay, so closing the app while the finished board is still
    // showing does not lose the clear.
    recordProgress();
    if (success) {
        NativeExt::NativeInterface::sendClearTracking(m_stageId);
    }
    // The delay runs as an action of this node, so `stopAllActions` in `titleTouched` can still
    // cancel the move to the result screen.
    runAction(engine::Sequence::create({engine::DelayTime::create(kEndingDelaySeconds),
                                        engine::CallFunc::create([this]() { displayEndingScene(); })}));
}

void GameScene::setTouchEnables(bool enabled) {
    if (engine::Menu* menu = getPauseMenu()) {
        menu->setEnabled(enabled);
    }
}

void GameScene::updateScore() {
    ++m_score;
    refreshScoreLabel();
    engine::log("score is %d", m_score);
}

// Adds a difference of powers of two: a = 2, b = 5 gives 32 − 8 = 24. When b is less than a, the
// second power is a fraction and the cast cuts it off: a = 3, b = 1 gives 2 − 0.25 = 1.75, so 1 is
// added.
void GameScene::addScore(int a, int b) {
    const float added = std::pow(2.0f, static_cast<float>(b)) - std::pow(2.0f, static_cast<float>(b - a));
    m_score += static_cast<int>(added);
    refreshScoreLabel();
}

// The tag lookup with a checked cast gives null when the HUD was not built, so callers test the
// result instead of relying on a stored pointer.
engine::Menu* GameScene::getPauseMenu() {
    return dynamic_cast<engine::Menu*>(getChildByTag(kTagMenu));
}

GameLayer* GameScene::getGameLayer() const {
    return dynamic_cast<GameLayer*>(getChildByTag(kTagGameLayer));
}

engine::Label* GameScene::getScoreLabel() const {
    return dynamic_cast<engine::Label*>(getChildByTag(kTagScoreLabel));
}

void GameScene::refreshScoreLabel() {
    if (engine::Label* label = getScoreLabel()) {
        label->setString(std::to_string(m_score));
    }
}

void GameScene::setSprites() {
    setHud();
    if (getGameLayer() != nullptr) {
        setHelpLayer();
    } else {
        setBrokenStageExit();
    }
}

// Builds the top row and its two number labels. It is all or nothing: if one item is missing,
// neither the menu nor the labels are added, and the screen goes on without them.
void GameScene::setHud() {
    auto* stageFrame = makeFrameItem("main_stage.png", [this](engine::Ref* sender) { noneTouched(sender); });
    auto* movesFrame = makeFrameItem("main_move.png", [this](engine::Ref* sender) { noneTouched(sender); });
    auto* hint =
        createTintedButton("main_btn_hints.png", [this](engine::Ref* sender) { hintTouched(sender); });
    auto* reset =
        createTintedButton("main_btn_reset.png", [this](engine::Ref* sender) { resetTouched(sender); });
    auto* pause =
        createTintedButton("main_btn_pause.png", [this](engine::Ref* sender) { pauseTouched(sender); });
    if (stageFrame == nullptr || movesFrame == nullptr || hint == nullptr || reset == nullptr ||
        pause == nullptr) {
        engine::logPrint(engine::LogPriority::Error, "GameScene", "stage %d: HUD frames are missing",
                         m_stageId);
        return;
    }

    // The labels are placed from the item sizes alone, not from the menu's layout.
    if (auto* stageLabel = engine::Label::createWithBMFont("main_font.fnt", std::to_string(m_stageId),
                                                           engine::TextAlignment::Left)) {
        // With a stage frame 100 wide, a label 40 high and a window 960 high, this gives x = 65
        // and y = 960 − 30 = 930.
        stageLabel->setPosition(0.65f * stageFrame->getBoundingBox().size.width,
                                m_winSize.height - 0.75f * stageLabel->getBoundingBox().size.height);
        addChild(stageLabel, kTagStageLabel, kTagStageLabel);
    }
    if (auto* scoreLabel =
            engine::Label::createWithBMFont("main_font.fnt", "0", engine::TextAlignment::Left)) {
        // The factor is above 1 because the moves frame is second in the row. With frames 100 wide
        // x is 178.5, which is 71.5 past the first frame and its padding of 7.
        scoreLabel->setPosition(1.785f * movesFrame->getBoundingBox().size.width,
                                m_winSize.height - 0.75f * scoreLabel->getBoundingBox().size.height);
        addChild(scoreLabel, kTagScoreLabel, kTagScoreLabel);
    }

    const float pauseHeight = pause->getBoundingBox().size.height;
    auto* menu = engine::Menu::create(stageFrame, movesFrame, hint, reset, pause);
    menu->alignItemsHorizontallyWithPadding(kHudPadding);
    // Half the pause button's height is taken off so that the padding stays free above it: a
    // window 960 high and a button 80 high give 960 − 7 − 40 = 913.
    menu->setPosition(m_center.x, m_winSize.height - kHudPadding - pauseHeight / 2.0f);
    addChild(menu, kTagMenu, kTagMenu);
    menu->setEnabled(true);
}

// The overlay reports its dismissal to this screen as `HelpDelegate`. If it cannot be made, the
// tag stays free, and `init` reads that as the sign to start play itself.
void GameScene::setHelpLayer() {
    HelpLayer* help = HelpLayer::create();
    if (help == nullptr) {
        // The sheet's loader has named what is missing; play starts without the overlay (init).
        return;
    }
    help->setDelegate(this);
    addChild(help, kTagHelpLayer, kTagHelpLayer);
}

void GameScene::setBrokenStageExit() {
    engine::logPrint(engine::LogPriority::Error, "GameScene",
                     "stage %d cannot be built; a tap or the pause menu leads back to stage select",
                     m_stageId);
    if (auto* message = engine::Label::createWithBMFont(
            "select_font_white.fnt",
            "Stage " + std::to_string(m_stageId) + " cannot be loaded.\nTap to go back.",
            engine::TextAlignment::Center)) {
        message->setScale(0.5f);
        message->setPosition(m_center);
        // The message takes the help overlay's z-order, above the HUD and below a pause layer, but
        // has its own tag, so a lookup for the help layer does not find it.
        addChild(message, kTagHelpLayer, kTagBrokenStageMessage);
    }
    // Lowest in the screen's listener order: the HUD and any pause layer take their touches first.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        // `titleTouched` sets this flag, so a second tap during the fade does not ask for another
        // scene change.
        if (m_isGameOver) {
            return false;
        }
        titleTouched();
        return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void GameScene::onEnter() {
    Layer::onEnter();
    NativeExt::NativeInterface::showIconAd(0);
}

// Waits for the transition to end, then does one of two things: a game that follows another game
// shows the splash advertisement, and one from stage select reports the stage start.
void GameScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (m_withSplashAd) {
        NativeExt::NativeInterface::showAdSplash(5);
    } else {
        NativeExt::NativeInterface::sendStartTracking(m_stageId);
    }
}

// Saves the outcome of the stage. The per-stage mark makes the count grow only on the first clear:
// from 4 open stages a first clear gives 5 and a progress of 1, and replaying that stage leaves
// both unchanged.
void GameScene::recordProgress() {
    // One commit: a kill leaves the old progress or the new, never a cleared mark without its unlock.
    engine::KeyValueStore::Batch batch(engine::KeyValueStore::getInstance());
    if (!PrivateUserDefault::getIsUnlockedStage(m_stageId)) {
        PrivateUserDefault::setIsUnlockedStage(m_stageId, true);
        // A damaged or foreign store may hold the largest int: the count stops there, never wraps.
        PrivateUserDefault::setUnlockedStage(std::min(PrivateUserDefault::getUnlockedStage(), INT_MAX - 1) +
                                             1);
    }
    const int unlocked = PrivateUserDefault::getUnlockedStage();
    PrivateUserDefault::setSelectCurrentPage(SelectScene::getPageForUnlockedStage(unlocked));
    // Four stages are open from the start, so this counts the distinct stages cleared.
    const int progress = unlocked - 4;
    NativeExt::NativeInterface::reportScoreAndroid(progress, 0);
    // Called while the batch is still open, so the best score belongs to the same commit.
    setBestScore(progress);
}

void GameScene::setBestScore(int value) {
    if (value > PrivateUserDefault::getBestScore(1)) {
        PrivateUserDefault::setBestScore(1, value);
    }
}

// Replaces the scene without a fade. The leaving flag is set only once the result screen exists,
// so a failed creation does not block pausing.
void GameScene::displayEndingScene() {
    PrivateUserDefault::setIsInGame(false);
    if (engine::Scene* ending = EndingScene::createScene(m_gameMode, m_stageId, m_isSuccess, m_score)) {
        m_isLeaving = true;
        engine::Director::getInstance()->replaceScene(ending);
    }
}

// Opens the pause layer and then freezes the game. If a layer is already open, no second one is
// added but the freeze is still applied: going to the background during a hint offer also pauses
// the engine.
void GameScene::pauseGame(bool isHint) {
    if (m_isLeaving) {
        // A pause now would freeze the transition to the next screen, and its menu would go with this one.
        return;
    }
    if (GameLayer* board = getGameLayer()) {
        board->finishPendingDrag();
    }
    if (getChildByTag(kTagPauseLayer) == nullptr) {
        PauseLayer* layer = PauseLayer::createWithDelegate(this, isHint);
        if (layer == nullptr) {
            // Frozen without a layer there would be no button left to resume with.
            engine::logPrint(engine::LogPriority::Error, "GameScene",
                             "stage %d: the pause layer cannot be made", m_stageId);
            return;
        }
        addChild(layer, kTagPauseLayer, kTagPauseLayer);
    }
    // Keeps the HUD buttons from reacting underneath the pause layer.
    setTouchEnables(false);
    if (!isHint) {
        engine::Director::getInstance()->pause();
    }
    // The board is paused separately because the engine keeps running during a hint offer.
    if (GameLayer* board = getGameLayer()) {
        board->pause();
    }
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
}

// Undoes `pauseGame` for both kinds of pause; the engine is resumed even after a hint, since a
// background pause may have stopped it meanwhile. The layer is not removed here, and while it
// remains a child `pauseGame` adds no new one.
void GameScene::restartTouched(bool isHint) {
    if (!isHint) {
        CommonFunction::myEffectPlayWithFile(kEnterEffect);
    }
    engine::AudioEngine::getInstance().resumeBackgroundMusic();
    engine::Director::getInstance()->resume();
    if (GameLayer* board = getGameLayer()) {
        board->resume();
    }
    setTouchEnables(true);
    PrivateUserDefault::setIsInGame(true);
}

void GameScene::titleTouched() {
    PrivateUserDefault::setIsInGame(false);
    CommonFunction::myEffectPlayWithFile(kEnterEffect);
    // Drops a result screen that `endGame` may have scheduled, which would otherwise replace stage
    // select. Setting `m_isGameOver` below also turns a late `endGame` into a no-op.
    stopAllActions();
    unscheduleAllCallbacks();
    m_isGameOver = true;
    engine::Director* director = engine::Director::getInstance();
    // The pause menu leads here with the engine stopped, and the fade could not run without
    // resuming it.
    director->resume();
    if (engine::Scene* select = SelectScene::createScene(kGameModeNormal, false)) {
        m_isLeaving = true;
        director->replaceScene(engine::TransitionFade::create(kFadeSeconds, select));
    }
}

// The stage and moves frames are menu items only so that they line up with the buttons, hence the
// empty handler.
void GameScene::noneTouched(engine::Ref*) {}

void GameScene::hintTouched(engine::Ref*) {
    // No hint for a stage that cannot be played.
    VideoAdUtil* videoAds = VideoAdUtil::getInstance();
    if (getGameLayer() == nullptr || videoAds == nullptr || !videoAds->getIsVideoAvailable()) {
        return;
    }
    // Running effects are paused before the enter sound starts; the other way round, that sound
    // would be silenced too.
    engine::AudioEngine::getInstance().pauseAllEffects();
    CommonFunction::myEffectPlayWithFile(kEnterEffect);
    pauseGame(true);
}

// Builds a new screen for the same stage instead of rewinding this one. Passing true makes the new
// screen show the splash advertisement and not report another stage start. If it cannot be made,
// the current game simply goes on.
void GameScene::resetTouched(engine::Ref*) {
    CommonFunction::myEffectPlayWithFile(kEnterEffect);
    if (engine::Scene* game = GameScene::createScene(kGameModeNormal, m_stageId, true)) {
        m_isLeaving = true;
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, game));
    }
}

void GameScene::pauseTouched(engine::Ref*) {
    engine::AudioEngine::getInstance().pauseAllEffects();
    CommonFunction::myEffectPlayWithFile(kEnterEffect);
    pauseGame(false);
}

/*
 * Builds a paused-game overlay in either of two forms, a two-button menu or an offer to show a
 * hint after a video. Button callbacks tell the delegate first and remove the layer last. Video
 * reports only schedule reactions through `defer`; a success leads to `onMovieDone` and
 * `showHintMap`, a close to `onMovieClosed` and the countdown. The success must come before the
 * close, because the countdown starts only if the count frame is already among the children. That
 * child, found by its tag, and `m_count` carry the state from one step to the next.
 */
#include "Game/Layers/PauseLayer.h"

#include <cstdio>

#include "Common/CommonFunction.h"
#include "Common/PrivateUserDefault.h"
#include "Native/NativeInterface.h"
#include "Scenes/PauseDelegate.h"
#include "Scenes/SceneButtons.h"
#include "VideoAd/VideoAdUtil.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/CreateAutoreleased.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TMXTiledMap.h"

namespace {

// Tags equal z-orders.
enum Child {
    // The panel and the dimmer can share 1 because a layer builds only one of them: `setBG` adds
    // the panel, `setHint` the dimmer.
    kPanel = 1,
    kDimmer = 1,
    kPauseMenu = 2,
    kDialog = 3,
    kHintMenu = 4,
    kHintMap = 5,
    kBackgroundLow = 6,
    kBackgroundBoard = 7,
    kHintPiece = 8,
    kCountFrame = 9,
    kCountLabel = 10,
};

// Tag of the dialog's "no hint" text, in place of the offer's picture.
constexpr int kNoHintText = 11;

// One frame at 60 frames per second.
constexpr float kDeferSeconds = 0.016666668f;
// The label shows 5 at once and `countDown` first runs a second after the start, so the count
// reaches 0 five seconds after `startHintCountDown`.
constexpr int kCountSeconds = 5;

}  // namespace

PauseLayer* PauseLayer::createWithDelegate(PauseDelegate* delegate, bool isHint) {
    return engine::createAutoreleased(new PauseLayer(), &PauseLayer::initWithDelegate, delegate, isHint);
}

// The order matters: the base `init` sets the `center` and `winSize` that the builders lay out
// with, and `setHint` needs the stored delegate to learn the stage number.
bool PauseLayer::initWithDelegate(PauseDelegate* delegate, bool isHint) {
    if (!ModalLayer::init()) {
        return false;
    }
    m_delegate = delegate;
    m_isHint = isHint;
    if (isHint) {
        return setHint();
    }
    return setBG() && setMenu();
}

bool PauseLayer::setBG() {
    auto* panel = engine::Sprite::createWithSpriteFrameName("pause_bg.png");
    if (panel == nullptr) {
        return false;
    }
    panel->setPosition(center);
    addChild(panel, kPanel, kPanel);
    return true;
}

bool PauseLayer::setMenu() {
    auto* title = createTintedButton("pause_btn_title.png", [this](engine::Ref*) { titleTouched(); });
    auto* game = createTintedButton("pause_btn_game.png", [this](engine::Ref*) { restartTouched(false); });
    if (title == nullptr || game == nullptr) {
        return false;
    }
    auto* menu = engine::Menu::create(title, game);
    // The height above the window's bottom is a multiple of the button's own height: a button 44
    // points high puts the menu at about y = 295.
    menu->setPosition(center.x, game->getBoundingBox().size.height * 6.7045455f);
    menu->alignItemsHorizontallyWithPadding(10.0f);
    addChild(menu, kPauseMenu, kPauseMenu);
    return true;
}

bool PauseLayer::setHint() {
    auto* dimmer = engine::LayerColor::create(engine::Color4B{0, 0, 0, 180}, winSize.width, winSize.height);
    addChild(dimmer, kDimmer, kDimmer);

    auto* dialog = engine::Sprite::createWithSpriteFrameName("hints_fream.png");
    auto* text = engine::Sprite::createWithSpriteFrameName("hints_text.png");
    auto* yes = createTintedButton("hints_btn_1.png", [this](engine::Ref*) { yesTouched(); });
    auto* no = createTintedButton("hints_btn_2.png", [this](engine::Ref*) { noTouched(); });
    if (dialog == nullptr || text == nullptr || yes == nullptr || no == nullptr) {
        return false;
    }
    dialog->setPosition(center.x, winSize.height * 0.55f);
    addChild(dialog, kDialog, kDialog);
    const engine::Size dialogSize = dialog->getBoundingBox().size;
    // Measured in the dialog's own coordinates, since the text becomes its child: a dialog 300
    // points high with a text picture 40 high gives 300 - 70 = 230.
    const float textY = dialogSize.height - text->getBoundingBox().size.height * 1.75f;
    // A stage without a hint file says so rather than offering a video that would show an empty lot.
    const std::string hintFile = hintFileName(getStage());
    const bool hasHint = engine::FileUtils::getInstance().isFileExist(hintFile);
    if (!hasHint) {
        engine::logPrint(engine::LogPriority::Warn, "PauseLayer",
                         "%s: not found; the offer says there is no hint", hintFile.c_str());
    }
    // The wrap width is chosen for the half scale set below: with a dialog 400 points wide, lines
    // wrap at 640 and appear 320 wide, four fifths of the dialog.
    auto* noHint = hasHint ? nullptr
                           : engine::Label::createWithBMFont(
                                 "select_font_white.fnt",
                                 CommonFunction::getLocalizedString("no_hint", "This stage has no hint."),
                                 engine::TextAlignment::Center, dialogSize.width * 1.6f);
    if (noHint != nullptr) {
        noHint->setScale(0.5f);
        noHint->setPosition(dialogSize.width / 2.0f, textY);
        dialog->addChild(noHint, 0, kNoHintText);
    } else {
        text->setPosition(dialogSize.width / 2.0f, textY);
        dialog->addChild(text);
    }

    // With the no-hint text up, the menu holds only the no button. `yes` is still created in that
    // case, because its height places the menu half a button below the dialog's centre.
    auto* menu = noHint != nullptr ? engine::Menu::create(no) : engine::Menu::create(yes, no);
    menu->setPosition(center.x, dialog->getPositionY() - yes->getBoundingBox().size.height / 2.0f);
    menu->alignItemsHorizontallyWithPadding(10.0f);
    addChild(menu, kHintMenu, kHintMenu);
    return true;
}

// Once the video reports success or failure, `onMovieDone` resumes the music paused here. The
// layer hands itself over as the video delegate, which is why `onExit` has to clear that link.
void PauseLayer::yesTouched() {
    // The board stays paused under the layer; the engine must run for the deferred video reactions.
    engine::Director::getInstance()->resume();
    PrivateUserDefault::setIsInGame(false);
    CommonFunction::myEffectPlayWithFile("SE_Enter.wav");
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
    VideoAdUtil* videoAds = VideoAdUtil::getInstance();
    if (videoAds != nullptr && videoAds->getIsVideoAvailable()) {
        videoAds->showAdVideo(this);
    }
}

void PauseLayer::noTouched() {
    if (m_delegate != nullptr) {
        m_delegate->restartTouched(false);
    }
    // Closing comes last here and in the other button handlers: removal from the parent may end
    // the layer's life, so no member may be used after it.
    menuCloseCallBack();
}

void PauseLayer::restartTouched(bool isHint) {
    CommonFunction::stopAllMyEffects();
    if (m_delegate != nullptr) {
        m_delegate->restartTouched(isHint);
    }
    menuCloseCallBack();
}

void PauseLayer::titleTouched() {
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_Ending_title.mp3", true);
    if (m_delegate != nullptr) {
        m_delegate->titleTouched();
    }
    menuCloseCallBack();
}

// Without a delegate the stage is 0, and the hint file looked for is "hint_stage_000.tmx".
int PauseLayer::getStage() {
    return m_delegate != nullptr ? m_delegate->getStage() : 0;
}

bool PauseLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    engine::log("PauseLayer::%s", "onTouchBegan");
    return ModalLayer::onTouchBegan(touch, event);
}

void PauseLayer::onEnter() {
    ModalLayer::onEnter();
    if (!m_isHint) {
        NativeExt::NativeInterface::showIconAd(3);
    }
}

void PauseLayer::onExit() {
    NativeExt::NativeInterface::showIconAd(0);
    // Only the hint offer registers itself with the video side, so the pause menu leaves the
    // stored delegate alone.
    if (m_isHint) {
        stopListeningToVideoAds();
    }
    ModalLayer::onExit();
}

// The delay runs as an action of this layer, so removing the layer with clean-up also drops a
// pending reaction, which would otherwise use a captured `this` that is gone.
void PauseLayer::defer(std::function<void()> reaction) {
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kDeferSeconds), engine::CallFunc::create(std::move(reaction))}));
}

void PauseLayer::stopListeningToVideoAds() {
    if (VideoAdUtil* videoAds = VideoAdUtil::getInstance()) {
        videoAds->destroyDelegate();
    }
}

void PauseLayer::onReportVideoAdAvailable() {}

void PauseLayer::showVideoAdCallbackDidFinishVideoSucceeded() {
    if (m_isVideoWatched) {
        return;
    }
    // Set at once, not in the deferred reaction: a second report within the same frame is then
    // already ignored and cannot build the hint map twice.
    m_isVideoWatched = true;
    defer([this]() { onMovieDone(true); });
}

// A failure after the video was watched to its end would stop the close report that starts the
// countdown, leaving the hint map up with no way out.
void PauseLayer::showVideoAdCallbackDidFinishVideoFailed() {
    if (m_isVideoWatched) {
        return;
    }
    // After a failure no close report is wanted. The dialog and its buttons stay up, and another
    // tap on yes registers the layer again.
    stopListeningToVideoAds();
    defer([this]() { onMovieDone(false); });
}

void PauseLayer::onReportVideoAdClosed() {
    defer([this]() { onMovieClosed(); });
}

void PauseLayer::onMovieDone(bool succeeded) {
    engine::AudioEngine::getInstance().resumeBackgroundMusic();
    if (succeeded) {
        showHintMap();
    }
}

void PauseLayer::onMovieClosed() {
    startHintCountDown();
}

std::string PauseLayer::hintFileName(int stage) {
    // 32 characters hold any int: 11 for "hint_stage_", at most 11 for the number with its sign, 4
    // for ".tmx" and the terminating NUL make 27. Stage 7 gives "hint_stage_007.tmx".
    char name[32];
    std::snprintf(name, sizeof name, "hint_stage_%03d.tmx", stage);
    return name;
}

// The returned offset is where the pieces' y starts, not the board picture's centre. With a low
// picture 284 points high and a ratio of 1, the offset is 160 and the board's centre lies at 160 -
// 33.5 = 126.5. If a frame is missing, nothing is added and the pieces are not shifted.
float PauseLayer::addHintBackground() {
    const float ratioY = CommonFunction::scaleRatio().y;
    auto* low = engine::Sprite::createWithSpriteFrameName("main_bg_1.png");
    auto* board = engine::Sprite::createWithSpriteFrameName("main_bg_2.png");
    auto* top = engine::Sprite::createWithSpriteFrameName("main_bg_3.png");
    if (low == nullptr || board == nullptr || top == nullptr) {
        engine::logPrint(engine::LogPriority::Error, "PauseLayer", "hint background frames are missing");
        return 0.0f;
    }
    low->setPosition(center);
    addChild(low, kBackgroundLow, kBackgroundLow);

    const float lowHeight = low->getBoundingBox().size.height;
    const float boardOffsetY = lowHeight * 0.5633803f * ratioY;
    board->setPosition(center.x, boardOffsetY - 0.11795775f * lowHeight);
    addChild(board, kBackgroundBoard, kBackgroundBoard);

    top->setPosition(center.x,
                     board->getBoundingBox().getMaxY() + 0.55f * top->getBoundingBox().size.height * ratioY);
    addChild(top, kBackgroundLow, kBackgroundLow);
    return boardOffsetY;
}

void PauseLayer::addHintPieces(float boardOffsetY) {
    const std::string file = hintFileName(getStage());
    auto* map = engine::TMXTiledMap::create(file);
    if (map == nullptr) {
        // The map loader has logged the file and the reason; the hint shows the empty lot.
        return;
    }
    // The map lies at z-order 5, beneath the background pictures at 6 and 7; the sprites made from
    // its objects, at 8, show the solution.
    addChild(map, kHintMap, kHintMap);
    const engine::TMXObjectGroup* enemies = map->getObjectGroup("enemy");
    if (enemies == nullptr) {
        engine::logPrint(engine::LogPriority::Error, "PauseLayer", "%s: no object group \"enemy\"",
                         file.c_str());
        return;
    }
    for (const engine::MapObject& object : enemies->getMapObjects()) {
        const float x = object.x;
        const float y = object.y + boardOffsetY;
        const float width = object.width;
        const float height = object.height;
        const int type = engine::Value(object.name).asInt();

        char frame[32];
        // The object's name selects the picture: 0 is the player's car, and 3 gives
        // "main_enemy_3.png". An object whose picture is missing is left out and the rest still
        // appear.
        if (type == 0) {
            std::snprintf(frame, sizeof frame, "main_player.png");
        } else {
            std::snprintf(frame, sizeof frame, "main_enemy_%d.png", type);
        }
        auto* piece = engine::Sprite::createWithSpriteFrameName(frame);
        if (piece == nullptr) {
            continue;
        }
        // The sprite is still unscaled, so its bounding box is the picture's own size. An object
        // 120 by 60 at (40, 20) with an offset of 160 stretches the picture to that size and
        // centres it at (100, 210).
        piece->setScaleX(width / piece->getBoundingBox().size.width);
        piece->setScaleY(height / piece->getBoundingBox().size.height);
        const engine::Size scaled = piece->getBoundingBox().size;
        piece->setPosition(x + scaled.width / 2.0f, y + scaled.height / 2.0f);
        addChild(piece, kHintPiece, kHintPiece);
    }
}

void PauseLayer::showHintMap() {
    // The dialog and its menu go first, so yes and no cannot be tapped while the hint is up.
    removeChildByTag(kDialog, true);
    removeChildByTag(kHintMenu, true);

    addHintPieces(addHintBackground());

    m_count = kCountSeconds;
    const float ratioY = CommonFunction::scaleRatio().y;
    auto* frame = engine::Sprite::createWithSpriteFrameName("hints_count_frame.png");
    auto* label = engine::Label::createWithBMFont("hint_font.fnt", std::to_string(m_count));
    if (frame == nullptr || label == nullptr) {
        // Without the count frame no countdown could start, and the layer has no button left.
        engine::logPrint(engine::LogPriority::Error, "PauseLayer", "hint count frame or font is missing");
        restartTouched(true);
        return;
    }
    frame->setScale(ratioY);
    // The box is measured after scaling: a frame 50 points high is centred 30 below the window's
    // top, which leaves a gap of 5.
    frame->setPosition(center.x, winSize.height - 0.6f * frame->getBoundingBox().size.height);
    addChild(frame, kCountFrame, kCountFrame);
    label->setScale(ratioY);
    label->setPosition(center.x, frame->getPositionY());
    addChild(label, kCountLabel, kCountLabel);
}

void PauseLayer::startHintCountDown() {
    // No count frame means that no hint was shown, so a closed advertisement starts nothing.
    if (getChildByTag(kCountFrame) == nullptr) {
        return;
    }
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.0f), engine::CallFunc::create([this]() { countDown(); })}));
    CommonFunction::myEffectPlayWithFile("SE_Count.wav");
}

// Each call schedules the next one until the count runs out: 4, 3, 2 and 1 update the label with a
// tick, and the fifth call ends the countdown.
void PauseLayer::countDown() {
    --m_count;
    if (m_count > 0) {
        CommonFunction::myEffectPlayWithFile("SE_Count.wav");
        if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(kCountLabel))) {
            label->setString(std::to_string(m_count));
        }
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(1.0f), engine::CallFunc::create([this]() { countDown(); })}));
        return;
    }
    // Must precede the closing sequence below, which runs on this same layer and would be
    // cancelled with the rest. The banner's slide is the banner's own action and is not affected.
    stopAllActions();
    removeChildByTag(kCountFrame, true);
    removeChildByTag(kCountLabel, true);
    if (auto* banner = engine::Sprite::createWithSpriteFrameName("hints_timeup.png")) {
        const float y = winSize.height * 0.55f;
        // Starts just outside the right edge: in a window 640 wide, a banner 200 wide slides from
        // x = 740 to 320.
        banner->setPosition(winSize.width + banner->getBoundingBox().size.width / 2.0f, y);
        addChild(banner, kCountFrame, kCountFrame);
        banner->runAction(engine::MoveTo::create(0.25f, engine::Vec2{center.x, y}));
    }
    // Runs on the layer rather than the banner, so the layer closes even when the banner's picture
    // is missing. After the 0.25 s slide the banner stands for 0.9 s.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.15f), engine::CallFunc::create([this]() { restartTouched(true); })}));
    CommonFunction::myEffectPlayWithFile("SE_Count_Over.mp3");
}

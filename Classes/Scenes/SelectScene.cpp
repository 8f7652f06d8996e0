/*
 * Lays out the stage-select screen once in init and then handles its taps. No field holds the page
 * on view: it is worked out from the strip's x position. Each move of the strip goes through
 * slideStrip, which ends in setMenuItemVisible, where the arrows are matched to the new page, the
 * other pages are hidden and the page is saved. A stage button carries its stage number as its
 * tag, which stageTouched stores for startGame to open. setStages has to run before the first
 * slide, because it creates the strip and sets the page count.
 */
#include "Scenes/SelectScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Common/CommonFunction.h"
#include "Common/PrivateUserDefault.h"
#include "Native/NativeInterface.h"
#include "Scenes/GameScene.h"
#include "Scenes/SceneButtons.h"
#include "Scenes/ScreenScene.h"
#include "Scenes/TitleScene.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseExponentialOut.h"
#include "engine/action/MoveBy.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/CreateAutoreleased.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

namespace {
constexpr const char* kSpriteSheet = "select_gameimage.plist";
constexpr const char* kSpriteTexture = "select_gameimage.png";
constexpr const char* kEnterEffect = "SE_Enter.wav";
// Shared by the background, heading, ground and cars, so a lookup by this tag cannot single out
// one of them.
constexpr int kDecorTag = 1;
// Passed to each row as the space between its buttons; three quarters of it, scaled, separates one
// row from the next.
constexpr float kButtonGap = 6.0f;
constexpr float kSlideSecondsPerPage = 0.3f;
constexpr float kFadeSeconds = 0.3f;
constexpr int kIconAdKind = 0;
constexpr int kSplashAdKind = 1;
}  // namespace

// The sheet is held from construction, before init asks for any frame by name, and released when
// the screen is destroyed.
SelectScene::SelectScene() : m_spriteSheet(kSpriteSheet, kSpriteTexture) {}

// Tests pages in order and returns the first whose last stage reaches the count: 21 fails 21 <= 20
// on page 0 and passes 21 <= 40 on page 1. Zero gives page 0.
int SelectScene::getPageForUnlockedStage(int unlockedStage) {
    // Rounded up so that a partly filled page counts: (200 + 19) / 20 - 1 = 9.
    const int lastPage = (kLastStage - kFirstStage + 1 + kStagesPerPage - 1) / kStagesPerPage - 1;
    for (int page = 0; page < lastPage; ++page) {
        if (unlockedStage <= kStagesPerPage * (page + 1)) {
            return page;
        }
    }
    return lastPage;
}

engine::Scene* SelectScene::createScene(_GameMode mode, bool fromTitle) {
    // create may return null; createSceneWithScreen then logs it and returns null as well.
    return createSceneWithScreen(create(mode, fromTitle), kSceneTag, "SelectScene", "the stage select");
}

SelectScene* SelectScene::create(_GameMode mode, bool fromTitle) {
    return engine::createAutoreleased(new SelectScene(),
                                      [&](SelectScene& select) { return select.init(mode, fromTitle); });
}

bool SelectScene::init(_GameMode mode, bool fromTitle) {
    if (!engine::Scene::init()) {
        return false;
    }
    m_winSize = engine::Director::getInstance()->getWinSize();
    m_center = engine::Vec2{m_winSize.width * 0.5f, m_winSize.height * 0.5f};
    m_gameMode = mode;
    m_fromTitle = fromTitle;
    m_pageCount = 0;
    setBG();
    setParts();
    setStages();
    // Comes last because it moves the strip that setStages made. With no time to take, it still
    // goes through slideStrip, so the arrows and visible rows end up matching the saved page.
    showInCourseMenu(PrivateUserDefault::getSelectCurrentPage(), true);
    return true;
}

void SelectScene::setBG() {
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("select_bg.png")) {
        background->setAnchorPoint(engine::Vec2{0.0f, 0.0f});
        background->setPosition(0.0f, 0.0f);
        addChild(background, 1, kDecorTag);
    }
}

void SelectScene::setParts() {
    engine::Sprite* image = engine::Sprite::createWithSpriteFrameName("select_icon_home.png");
    if (!image) {
        return;
    }
    engine::MenuItemSprite* home = engine::MenuItemSprite::create(image, nullptr, nullptr);
    // The button turns itself off first, so further taps during the 0.175 s bounce cannot queue a
    // second change of scene. homeTouched runs only when the bounce is over.
    home->setCallback([this, home](engine::Ref*) {
        home->setEnabled(false);
        home->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.25f), engine::DelayTime::create(0.025f),
                                     engine::ScaleTo::create(0.05f, 1.0f),
                                     engine::CallFunc::create([this, home] { homeTouched(home); })));
    });
    home->setScale(1.1f);
    // Measured after scaling, so the margins of 12.5 and 15 below apply to the button at its
    // enlarged size.
    const engine::Size size = home->getBoundingBox().size;
    engine::Menu* menu = engine::Menu::create(home);
    home->setPosition(0.0f, 0.0f);
    menu->setPosition(size.width / 2.0f + 12.5f, m_winSize.height - (size.height / 2.0f + 15.0f));
    menu->setEnabled(true);
    // The row menu of page 0, row 1 also has tag 8, but it is a child of the strip, which is
    // searched separately from the screen.
    addChild(menu, kHomeMenuTag, kHomeMenuTag);
}

void SelectScene::setStages() {
    const float s = CommonFunction::scaleRatio().y;
    const int unlocked = PrivateUserDefault::getUnlockedStage();

    engine::Sprite* heading = engine::Sprite::createWithSpriteFrameName("select_stageselect.png");
    // Without the heading there is no y0 to place the rest by, so no strip is made; the page count
    // stays 0 and later slides return early.
    if (!heading) {
        return;
    }
    const float headingHeight = heading->getContentSize().height;
    const float y0 = m_winSize.height - headingHeight * 1.85f * s;
    heading->setPosition(m_winSize.width / 2.0f, y0);
    addChild(heading, 1, kDecorTag);

    const int stageCount = kLastStage - kFirstStage + 1;
    m_pageCount = (stageCount + kStagesPerPage - 1) / kStagesPerPage;
    // Fully transparent: it serves as a container one window wide per page, so moving this single
    // node moves every stage button.
    engine::LayerColor* strip = engine::LayerColor::create(engine::Color4B{0, 0, 0, 0},
                                                           m_winSize.width * m_pageCount, m_winSize.height);
    strip->setPosition(0.0f, 0.0f);
    addChild(strip, 2, kStripTag);

    float rowHeight = 0.0f;
    for (int page = 0; page < m_pageCount; ++page) {
        // A last page that is not full gets fewer rows, and its last row fewer columns; 200 stages
        // fill all ten pages.
        const int onPage = std::min(kStagesPerPage, stageCount - page * kStagesPerPage);
        const int rows = (onPage + kColumns - 1) / kColumns;
        for (int row = 0; row < rows; ++row) {
            std::vector<engine::MenuItem*> buttons;
            const int columns = std::min(kColumns, onPage - row * kColumns);
            for (int column = 0; column < columns; ++column) {
                // Page 1, row 2, column 3 gives 20 + 8 + 3 + 1 = stage 32.
                const int stage = kStagesPerPage * page + kColumns * row + column + kFirstStage;
                const bool isCleared = PrivateUserDefault::getIsUnlockedStage(stage);
                const char* frame = isCleared ? "select_stage_btn_1.png" : "select_stage_btn_2.png";
                engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(frame);
                engine::Sprite* locked =
                    engine::Sprite::createWithSpriteFrameName("select_stage_btn_lock.png");
                if (!normal) {
                    continue;
                }
                engine::MenuItemSprite* button =
                    engine::MenuItemSprite::create(normal, createPressedSprite(frame), locked,
                                                   [this](engine::Ref* sender) { stageTouched(sender); });
                const float buttonHeight = button->getContentSize().height;
                const float buttonWidth = button->getContentSize().width;
                button->setScale(s);
                // stageTouched reads the stage number back from this tag.
                button->setTag(stage);
                if (column == 0) {
                    // Kept unscaled and reused after the loops to place the arrows and the ground,
                    // so those depend on the rows having been built.
                    rowHeight = buttonHeight;
                }
                // Stages past the open count cannot be tapped and get no number. The label of an
                // open stage is a child of its button and so scales with it.
                if (stage > unlocked) {
                    button->setEnabled(false);
                } else {
                    char number[16];
                    std::snprintf(number, sizeof number, "%d", stage);
                    const char* font = isCleared ? GameFont::kSelectWhite : GameFont::kSelectGreen;
                    if (engine::Label* label = engine::Label::createWithBMFont(font, number)) {
                        // Across by the button's height and up by its width, as the art was laid out.
                        label->setPosition(buttonHeight * 0.5f, buttonWidth * 0.725f);
                        button->addChild(label);
                    }
                }
                buttons.push_back(button);
            }
            engine::Menu* rowMenu = engine::Menu::createWithArray(buttons);
            rowMenu->alignItemsHorizontallyWithPadding(kButtonGap);
            // Positions are inside the strip: at a width of 640, page 2 is centred on 2 * 640 +
            // 320 = 1600, which reaches the middle of the window, 320, once the strip stands at
            // -1280.
            rowMenu->setPosition(page * m_winSize.width + m_winSize.width / 2.0f,
                                 y0 - (kButtonGap * 0.75f * s + rowHeight) * row);
            rowMenu->setPositionY(rowMenu->getPositionY() - headingHeight * 1.75f * s);
            strip->addChild(rowMenu, 7, rowMenuTag(page, row));
        }
    }

    const struct {
        const char* frame;
        int itemTag;
        int menuTag;
        bool isLeft;
    } arrows[] = {{"select_stage_arrow_1.png", kLeftItemTag, kLeftMenuTag, true},
                  {"select_stage_arrow_2.png", kRightItemTag, kRightMenuTag, false}};
    for (const auto& arrow : arrows) {
        // Copied so that the callback can hold it by value; the arrows array is gone by the time a
        // tap arrives.
        const bool isLeft = arrow.isLeft;
        engine::MenuItemSprite* item = createTintedButton(arrow.frame, [this, isLeft](engine::Ref* sender) {
            isLeft ? tapLeft(sender) : tapRight(sender);
        });
        if (!item) {
            continue;
        }
        item->setTag(arrow.itemTag);
        item->setPosition(0.0f, 0.0f);
        const float arrowWidth = item->getContentSize().width;
        engine::Menu* menu = engine::Menu::create(item);
        menu->setPosition(isLeft ? arrowWidth / 2.0f : m_winSize.width - arrowWidth / 2.0f,
                          y0 - rowHeight * 3.2f);
        addChild(menu, arrow.menuTag, arrow.menuTag);
    }
    // The strip is still at page 0 here. Saving now would overwrite the stored page before init
    // reads it, hence skipSave.
    setMenuItemVisible(true);

    engine::Sprite* ground = engine::Sprite::createWithSpriteFrameName("select_ground.png");
    if (!ground) {
        return;
    }
    ground->setPosition(m_winSize.width / 2.0f,
                        y0 - rowHeight * 6.0f - ground->getContentSize().height / 2.0f * s);
    addChild(ground, 1, kDecorTag);
    // The cars stand on the ground's lower edge as their base line, each raised by a multiple of
    // its own height: 1.0 for the first and 1.85 for the second.
    const float groundBottom = ground->getBoundingBox().getMinY();
    const struct {
        const char* frame;
        float x;
        float heights;
    } cars[] = {{"select_ground_car_1.png", 0.25f, 1.0f}, {"select_ground_car_2.png", 0.775f, 1.85f}};
    for (const auto& car : cars) {
        if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(car.frame)) {
            sprite->setPosition(m_winSize.width * car.x,
                                groundBottom + sprite->getContentSize().height * car.heights);
            addChild(sprite, 1, kDecorTag);
        }
    }
}

void SelectScene::setMenuItemVisible(bool skipSave) {
    engine::Node* strip = getChildByTag(kStripTag);
    if (!strip) {
        return;
    }
    // The strip moves left to show later pages, so its x is negated: -1280 at a width of 640 is
    // page 2.
    const auto page = static_cast<unsigned>(-strip->getPositionX() / m_winSize.width);
    const struct {
        int tag;
        bool isShown;
    } arrows[] = {{kLeftMenuTag, page > 0}, {kRightMenuTag, page < static_cast<unsigned>(m_pageCount - 1)}};
    for (const auto& arrow : arrows) {
        // An arrow whose frame was missing has no menu, so the lookup may give null.
        if (auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(arrow.tag))) {
            menu->setVisible(arrow.isShown);
            menu->setEnabled(arrow.isShown);
        }
    }
    // Hides the neighbouring page that slideStrip had shown for the move.
    showPages(static_cast<int>(page), static_cast<int>(page));
    if (!skipSave) {
        PrivateUserDefault::setSelectCurrentPage(static_cast<int>(page));
    }
}

// Both ends are included, and first must not exceed last, or every row is hidden.
void SelectScene::showPages(int first, int last) {
    engine::Node* strip = getChildByTag(kStripTag);
    if (!strip) {
        return;
    }
    for (int page = 0; page < m_pageCount; ++page) {
        for (int row = 0; row < kRowsPerPage; ++row) {
            if (engine::Node* rowMenu = strip->getChildByTag(rowMenuTag(page, row))) {
                rowMenu->setVisible(page >= first && page <= last);
            }
        }
    }
}

void SelectScene::showInCourseMenu(int pages, bool immediately) {
    // Going on is a negative distance. Three pages at a width of 640 move the strip by -1920 in
    // 0.9 s.
    slideStrip(-m_winSize.width * pages, immediately ? 0.0f : pages * kSlideSecondsPerPage);
}

// Does not check for the first page itself; it relies on setMenuItemVisible having turned the left
// arrow off there.
void SelectScene::showOutCourseMenu() {
    slideStrip(m_winSize.width, kSlideSecondsPerPage);
}

// The arrows stay off while the strip moves, so a second tap cannot start a second slide.
void SelectScene::slideStrip(float deltaX, float seconds) {
    for (int tag : {kLeftMenuTag, kRightMenuTag}) {
        if (auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(tag))) {
            menu->setEnabled(false);
        }
    }
    engine::Node* strip = getChildByTag(kStripTag);
    if (!strip) {
        return;
    }
    // Every page the strip passes shows while it moves.
    const int from = static_cast<int>(std::lround(-strip->getPositionX() / m_winSize.width));
    // From x = -1280 at a width of 640, a step on (deltaX -640) gives from 2 and to 3, while a
    // step back gives to 1. Hence the min and max in the next call.
    const int to = static_cast<int>(std::lround((-strip->getPositionX() - deltaX) / m_winSize.width));
    showPages(std::min(from, to), std::max(from, to));
    // The page is read and saved in the callback, after the move, because setMenuItemVisible
    // derives it from where the strip stands. That call also turns the fitting arrows back on.
    strip->runAction(engine::Sequence::create(
        engine::EaseExponentialOut::create(engine::MoveBy::create(seconds, engine::Vec2{deltaX, 0.0f})),
        engine::CallFunc::create([this] { setMenuItemVisible(false); })));
}

void SelectScene::onEnter() {
    engine::Scene::onEnter();
    NativeExt::NativeInterface::attachAdRectangle();
    NativeExt::NativeInterface::showIconAd(kIconAdKind);
}

void SelectScene::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
    // Waits for the fade to end, and is left out when the player has just come from the title
    // screen.
    if (!m_fromTitle) {
        NativeExt::NativeInterface::showAdSplash(kSplashAdKind);
    }
}

void SelectScene::onExit() {
    NativeExt::NativeInterface::showIconAd(kIconAdKind);
    engine::Scene::onExit();
}

void SelectScene::stageTouched(engine::Ref* sender) {
    CommonFunction::stopBackPlayMusic();
    CommonFunction::myEffectPlayWithFile(kEnterEffect);
    if (auto* button = dynamic_cast<engine::Node*>(sender)) {
        m_selectedStage = button->getTag();
    }
    startGame();
}

void SelectScene::startGame() {
    // When the game screen cannot be made, the result is null and this screen stays in place.
    if (engine::Scene* game = GameScene::createScene(m_gameMode, m_selectedStage, false)) {
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, game));
    }
}

void SelectScene::homeTouched(engine::Ref* /*sender*/) {
    // Forgets the page on view, so that it does not carry over to the next visit by way of the
    // title screen.
    PrivateUserDefault::setSelectCurrentPage(0);
    CommonFunction::myEffectPlayWithFile(kEnterEffect);
    if (engine::Scene* title = TitleScene::createScene(false)) {
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, title));
    }
}

void SelectScene::tapLeft(engine::Ref* /*sender*/) {
    CommonFunction::myEffectPlayWithFile(kEnterEffect);
    showOutCourseMenu();
}

void SelectScene::tapRight(engine::Ref* /*sender*/) {
    CommonFunction::myEffectPlayWithFile(kEnterEffect);
    // The right arrow is off on the last page, which keeps this step within the strip.
    showInCourseMenu(1, false);
}

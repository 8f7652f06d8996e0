/*
 * Builds a modal overlay from its own sprite sheet and turns a touch into the start of the game.
 * init() loads the sheet first, because the picture and caption are looked up by frame name, then
 * stacks background, picture and caption. A touch queues a short fade followed by a callback that
 * notifies the delegate and closes the overlay. The destructor drops the sheet again and asks for
 * its texture to be decoded ahead of the next use.
 */
#include "Game/Layers/HelpLayer.h"

#include "Native/NativeInterface.h"
#include "Scenes/HelpDelegate.h"
#include "engine/action/CallFunc.h"
#include "engine/action/EaseIn.h"
#include "engine/action/EaseOut.h"
#include "engine/action/FadeOut.h"
#include "engine/action/FadeTo.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/base/CreateAutoreleased.h"
#include "engine/io/DecodeAhead.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/io/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace {

const char* const kSheet = "help_gameimage.plist";
const char* const kTexture = "help_gameimage.png";

// Each value serves as both z-order and tag, so the caption draws over the picture and the picture
// over the background.
enum Child { kBackground = 1, kHelpPicture = 2, kTapCaption = 3 };

}  // namespace

HelpLayer* HelpLayer::create() {
    return engine::createAutoreleased(new HelpLayer(), &HelpLayer::init);
}

HelpLayer::~HelpLayer() {
    if (m_hasLoadedSheet) {
        engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
        engine::TextureCache::getInstance().removeTextureForKey(kTexture);
        // The next game screen opens with it again: decode it ahead of that.
        if (engine::DecodeAhead* ahead = engine::DecodeAhead::current()) {
            (void)ahead->request(engine::FileUtils::getInstance().fullPathForFilename(kTexture));
        }
    }
    m_delegate = nullptr;
}

bool HelpLayer::init() {
    if (!ModalLayer::init()) {
        return false;
    }
    m_hasLoadedSheet = engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    if (!m_hasLoadedSheet) {
        return false;
    }
    setBG();
    // If a frame is missing, init fails with m_hasLoadedSheet already true, so the destructor
    // still unloads the sheet.
    return setHelpSprite();
}

void HelpLayer::setBG() {
    auto* background =
        engine::LayerColor::create(engine::Color4B{0, 0, 0, 180}, winSize.width, winSize.height);
    addChild(background, kBackground, kBackground);
}

bool HelpLayer::setHelpSprite() {
    auto* picture = engine::Sprite::createWithSpriteFrameName("help_help.png");
    auto* caption = engine::Sprite::createWithSpriteFrameName("help_taptostart.png");
    if (picture == nullptr || caption == nullptr) {
        return false;
    }
    picture->setPosition(center.x, winSize.height * 0.5f);
    addChild(picture, kHelpPicture, kHelpPicture);
    const float limit = winSize.height * 0.75f;
    const float height = picture->getBoundingBox().size.height;
    // Only shrinks, never enlarges: in a window 640 high the limit is 480, so a picture 600 high
    // is scaled by 0.8.
    if (height > limit) {
        picture->setScale(limit / height);
    }
    // Measured after the scaling, so the caption sits 12 above the picture's visible edge; in that
    // example top is 320 + 240 = 560.
    const float top = picture->getBoundingBox().getMaxY();

    caption->setAnchorPoint(engine::Vec2{0.5f, 0.0f});
    caption->setPosition(center.x, top + 12.0f);
    addChild(caption, kTapCaption, kTapCaption);
    // One pulse takes 1.5 seconds, dimming to 51 of 255 (20 % opacity) and returning to full.
    auto* dim = engine::EaseIn::create(engine::FadeTo::create(0.75f, 51), 2.0f);
    auto* light = engine::EaseOut::create(engine::FadeTo::create(0.75f, 255), 2.0f);
    caption->runAction(engine::RepeatForever::create(engine::Sequence::create({dim, light})));
    return true;
}

bool HelpLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // Runs once the 0.1 second fade ends; the delegate is called before the overlay closes.
    auto* close = engine::CallFunc::create([this]() {
        if (m_delegate != nullptr) {
            m_delegate->startGame();
        }
        menuCloseCallBack();
    });
    runAction(engine::Sequence::create({engine::FadeOut::create(0.1f), close}));
    return ModalLayer::onTouchBegan(touch, event);
}

void HelpLayer::onExit() {
    NativeExt::NativeInterface::showIconAd(0);
    ModalLayer::onExit();
}

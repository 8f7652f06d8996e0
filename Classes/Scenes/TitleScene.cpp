#include "Scenes/TitleScene.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr const char* kSpriteSheet = "title_gameimage.plist";
constexpr int kBackgroundZ = 1;
}  // namespace

TitleScene::TitleScene() {
    if (!engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSpriteSheet)) {
        engine::logPrint(engine::LogPriority::Warn, "TitleScene", "sprite sheet '%s' not loaded",
                         kSpriteSheet);
    }
}

TitleScene::~TitleScene() {
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSpriteSheet);
}

engine::Scene* TitleScene::createScene(bool startingUp) {
    engine::Scene* scene = engine::Scene::create();
    if (TitleScene* title = createWithStartingUp(startingUp)) {
        scene->addChild(title);
    }
    return scene;
}

TitleScene* TitleScene::createWithStartingUp(bool startingUp) {
    auto* title = new TitleScene();
    if (title->initWithStartingUp(startingUp)) {
        title->autorelease();
        return title;
    }
    title->release();
    return nullptr;
}

bool TitleScene::initWithStartingUp(bool startingUp) {
    if (!engine::Scene::init()) {
        return false;
    }
    m_startingUp = startingUp;
    setBGObjects();
    return true;
}

void TitleScene::setBGObjects() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("title_bg.png")) {
        background->setPosition(window.width / 2.0f, window.height / 2.0f);
        addChild(background, kBackgroundZ, kBackgroundZ);
    }
}

#include "Scenes/GameScene.h"

#include <cmath>
#include <string>

#include "Game/Layers/GameLayer.h"
#include "Game/Layers/InputLayer.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

engine::Scene* GameScene::createScene(_GameMode mode, int stage, bool withSplashAd) {
    GameScene* layer = create(mode, stage, withSplashAd);
    if (!layer) {
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer, 0, kTagInScene);
    return scene;
}

GameScene* GameScene::create(_GameMode mode, int stage, bool withSplashAd) {
    auto* layer = new GameScene();
    if (!layer->init(mode, stage, withSplashAd)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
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
    setLayers();
    setTouchEnables(false);
    return true;
}

void GameScene::setLayers() {
    GameLayer* board = GameLayer::create(m_gameMode, this, m_stageId);
    if (board) {
        addChild(board, kTagGameLayer, kTagGameLayer);
    }
    InputLayer* input = InputLayer::create();
    input->setDelegate(board);
    addChild(input, kTagInputLayer, kTagInputLayer);
}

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

void GameScene::addScore(int a, int b) {
    const float added = std::pow(2.0f, static_cast<float>(b)) - std::pow(2.0f, static_cast<float>(b - a));
    m_score += static_cast<int>(added);
    refreshScoreLabel();
}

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

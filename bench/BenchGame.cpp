#include "BenchGame.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "BenchStages.h"
#include "Game/Layers/GameLayer.h"
#include "Scenes/GameScene.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/io/TextureCache.h"
#include "engine/platform/Device.h"
#include "engine/scene/Scene.h"

namespace bench {

GameRun::GameRun(engine::Size framePixels) {
    engine::setLogToStderr(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "zentrova-bench-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data())) {
        m_storeDirectory = buffer.data();
    }
    const bool hasStore = !m_storeDirectory.empty() && engine::KeyValueStore::openInstance(m_storeDirectory);
    engine::FileUtils::destroyInstance();
    engine::FileUtils::getInstance().setAssetRoot(assetDir());
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::setCurrentLanguageCode("en");
    engine::setTargetPlatform(engine::TargetPlatform::Desktop);
    engine::AudioEngine::setInstance(&m_audio);
    m_harness = std::make_unique<engine::HeadlessHarness>(framePixels);
    m_isLaunched = hasStore && m_harness->launch(m_application);
}

GameRun::~GameRun() {
    m_harness.reset();
    engine::AudioEngine::setInstance(nullptr);
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::FileUtils::destroyInstance();
    engine::KeyValueStore::closeInstance();
    if (!m_storeDirectory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_storeDirectory, ignored);
    }
    engine::setLogToStderr(true);
}

GameLayer* GameRun::openStage(int stage, bool start) {
    engine::Scene* scene = GameScene::createScene(kGameModeNormal, stage, false);
    m_scene = scene ? dynamic_cast<GameScene*>(scene->getChildByTag(GameScene::kTagInScene)) : nullptr;
    if (!m_scene) {
        return nullptr;
    }
    engine::Director::getInstance()->replaceScene(scene);
    m_harness->step();
    if (start) {
        m_scene->startGame();
    }
    return m_scene->getGameLayer();
}

}  // namespace bench

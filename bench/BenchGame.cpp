/*
 * Builds a complete game process state for a benchmark and takes it down again, opens stages in
 * it, and records which files a piece of work reads. The constructor sets up the store, assets and
 * audio before the harness and the launch, because the launch relies on them. The destructor
 * undoes this with the harness first. Stages can be opened only after a successful launch.
 */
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

namespace {
// Frames the help overlay may take to close after its tap.
constexpr int kStartFrames = 60;
}  // namespace

GameRun::GameRun(engine::Size framePixels, bool launchNow) {
    engine::setLogToStderr(false);
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy of
    // the pattern.
    std::string pattern = (std::filesystem::temp_directory_path() / "zentrova-bench-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data())) {
        m_storeDirectory = buffer.data();
    }
    m_hasStore = !m_storeDirectory.empty() && engine::KeyValueStore::openInstance(m_storeDirectory);
    // The singletons outlive a run, so they are dropped here to keep an earlier run's files and
    // caches out of this one.
    engine::FileUtils::destroyInstance();
    engine::FileUtils::getInstance().setAssetRoot(assetDir());
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::setCurrentLanguageCode("en");
    engine::setTargetPlatform(engine::TargetPlatform::Desktop);
    engine::AudioEngine::setInstance(&m_audio);
    m_harness = std::make_unique<engine::HeadlessHarness>(framePixels);
    if (launchNow) {
        launch();
    }
}

bool GameRun::launch() {
    if (!m_isLaunched) {
        // Without a store nothing is launched. A failed launch leaves the flag false, so a later
        // call tries again.
        m_isLaunched = m_hasStore && m_harness->launch(m_application);
    }
    return m_isLaunched;
}

GameRun::~GameRun() {
    m_harness.reset();
    // The engine holds a pointer to a member of this object, and members are destroyed after this
    // body, so it is cleared here.
    engine::AudioEngine::setInstance(nullptr);
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::FileUtils::destroyInstance();
    engine::KeyValueStore::closeInstance();
    if (!m_storeDirectory.empty()) {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_storeDirectory, ignored);
    }
    engine::setLogToStderr(true);
}

GameLayer* GameRun::openStage(int stage, bool start) {
    engine::Scene* scene = GameScene::createScene(kGameModeNormal, stage, false);
    // A borrowed pointer into the scene's tree. On failure it becomes null and the running scene
    // is not replaced.
    m_scene = scene ? dynamic_cast<GameScene*>(scene->getChildByTag(GameScene::kTagInScene)) : nullptr;
    if (!m_scene) {
        return nullptr;
    }
    engine::Director::getInstance()->replaceScene(scene);
    m_harness->step();
    if (start) {
        // As a player starts: a tap on the help overlay, which fades out and then starts play.
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        m_harness->tap(engine::Vec2{window.width / 2, window.height / 2});
        // Stops as soon as play starts and gives up after 60 steps.
        for (int frame = 0; frame < kStartFrames && !m_scene->getIsGameStart(); ++frame) {
            m_harness->step();
        }
        if (!m_scene->getIsGameStart()) {
            return nullptr;
        }
    }
    return m_scene->getGameLayer();
}

std::optional<engine::FileBytes> RecordingFileSystem::read(const std::string& path) const {
    m_reads.push_back(path);
    return DiskFileSystem::read(path);
}

bool RecordingFileSystem::holds(const std::string& path, const engine::FileBytes& bytes) const {
    // Noted in both lists, so the comparisons are always a subset of the reads.
    m_reads.push_back(path);
    m_comparisons.push_back(path);
    return DiskFileSystem::holds(path, bytes);
}

std::vector<std::string> filesReadBy(const std::function<void()>& work, const std::string& suffix) {
    auto recorder = std::make_shared<RecordingFileSystem>();
    engine::FileUtils::getInstance().setFileSystem(recorder);
    work();
    // Puts a plain disk file system in place, whatever was set before. The local pointer keeps the
    // recorder and its list alive.
    engine::FileUtils::getInstance().setFileSystem(std::make_shared<engine::DiskFileSystem>());
    std::vector<std::string> files;
    for (const std::string& path : recorder->reads()) {
        // The size check comes first because the unsigned subtraction would wrap for a shorter
        // path. For "a.png" and ".png" the comparison starts at 5 - 4 = 1.
        if (path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
            files.push_back(path);
        }
    }
    return files;
}

}  // namespace bench

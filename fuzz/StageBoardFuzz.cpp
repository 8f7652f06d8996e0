// Stage files of any shape, through the whole board: `GameLayer::create` on the committed sheet and
// body files, then every car dragged and the world stepped. A board or a logged refusal, never a crash,
// a Box2D assertion or unbounded memory.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Game/Box2D/EnemyBodySprite.h"
#include "Game/Box2D/PlayerBodySprite.h"
#include "Game/Layers/GameLayer.h"
#include "Scenes/GameMode.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

namespace {

// The disk, with one file served from memory in its place.
class OverlayFileSystem : public engine::FileSystem {
public:
    // Replaces the previous text, so one overlay can serve a new stage for each input.
    void setFile(const std::string& path, std::string text) {
        m_path = path;
        m_text = std::move(text);
    }
    // Paths are compared as whole strings: another spelling of the same path would go to the disk.
    bool isFile(const std::string& path) const override { return path == m_path || m_disk.isFile(path); }
    std::optional<engine::FileBytes> read(const std::string& path) const override {
        if (path == m_path) {
            return engine::FileBytes(m_text.begin(), m_text.end());
        }
        return m_disk.read(path);
    }
    std::optional<std::uint64_t> sizeOf(const std::string& path) const override {
        // The size comes from the same text that `read` returns, so a caller that asks for both
        // gets answers that agree.
        return path == m_path ? std::optional<std::uint64_t>(m_text.size()) : m_disk.sizeOf(path);
    }

private:
    engine::DiskFileSystem m_disk;
    std::string m_path;
    std::string m_text;
};

// The surroundings that all inputs of the process share: file overlay, silent audio, store,
// harness and one running scene. Only the layer is made anew for each input.
struct Board {
    std::shared_ptr<OverlayFileSystem> files = std::make_shared<OverlayFileSystem>();
    engine::NullAudioEngine audio;
    std::string storeFolder;
    engine::HeadlessHarness harness{engine::Size{640.0f, 960.0f}};
    engine::Scene* scene = nullptr;
    std::string stagePath;

    Board() {
        engine::setLogToStderr(false);
        // Drags play sounds, which ask the saved sound setting.
        storeFolder = (std::filesystem::temp_directory_path() / "zentrova-stage-board-XXXXXX").string();
        // `mkdtemp` writes the real name over the X's in the string's own buffer, so `storeFolder`
        // then names the folder that the destructor removes. A failure here is one of set-up, not
        // of the input, and stops the run.
        if (::mkdtemp(storeFolder.data()) == nullptr || !engine::KeyValueStore::openInstance(storeFolder)) {
            std::abort();
        }
        engine::AudioEngine::setInstance(&audio);
        engine::FileUtils& utils = engine::FileUtils::getInstance();
        // Installed before the sheet is loaded below, since that load already reads through the
        // overlay, which passes it on to the disk.
        utils.setFileSystem(files);
        utils.setAssetRoot(ZENTROVA_ASSET_DIR);
        utils.setSearchPaths({"stages", "images"});
        // Must match the path the loader ends up asking for, and the stage number must be the one
        // given to `GameLayer::create` below; otherwise the committed stage would be read instead
        // of the input.
        stagePath = utils.getAssetRoot() + "stages/" + GameLayer::stageFileName(1);
        engine::Director* director = engine::Director::getInstance();
        director->setContentScaleFactor(2.0f);
        director->getOpenGLView()->setDesignResolutionSize(320.0f, 480.0f,
                                                           engine::ResolutionPolicy::FixedWidth);
        (void)engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("main_gameimage.plist");
        scene = engine::Scene::create();
        director->runWithScene(scene);
        harness.step();
    }
    ~Board() {
        // The store is closed before its folder goes, and the audio instance is cleared while
        // `audio` still exists. The error code keeps a failed removal from throwing out of the
        // destructor.
        engine::KeyValueStore::closeInstance();
        engine::AudioEngine::setInstance(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(storeFolder, ignored);
    }
};

// Drags a car from the centre of its box in four equal moves, stepping the harness after each; a
// drag by (0, 60) touches 15, 30, 45 and 60 above the start. The start is taken once, so the path
// does not shift as the car moves.
void drag(engine::HeadlessHarness& harness, GameLayer& layer, const PhysicsSprite& car, engine::Vec2 by) {
    const engine::Rect box = car.getSprite()->getBoundingBox();
    const engine::Vec2 from{box.getMidX(), box.getMidY()};
    layer.touchBegan(from);
    for (int i = 1; i <= 4; ++i) {
        layer.touchMoved(from + by * (static_cast<float>(i) / 4.0f));
        harness.step();
    }
    layer.touchEnded(from + by);
    harness.step(20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input and kept, so the sheet is not loaded again for each one.
    static Board board;
    board.files->setFile(board.stagePath, std::string(reinterpret_cast<const char*>(data), size));
    // Ends with each input, on the early return too, so autoreleased objects do not pile up from
    // run to run.
    engine::AutoreleasePool pool;
    GameLayer* layer = GameLayer::create(kGameModeNormal, nullptr, 1);
    // A refused stage is an accepted outcome, not a failure.
    if (!layer) {
        return 0;
    }
    board.scene->addChild(layer);
    layer->switchScheduleUpdate(true);
    drag(board.harness, *layer, *layer->getPlayer(), engine::Vec2{0.0f, 60.0f});
    // A few cars are enough to reach every path of a drag; a stage of thousands would only be slow.
    const std::size_t cars = std::min<std::size_t>(layer->getEnemies().size(), 4);
    for (std::size_t i = 0; i < cars; ++i) {
        drag(board.harness, *layer, *layer->getEnemies()[i], engine::Vec2{50.0f, -50.0f});
    }
    // Empties the shared scene, so the next input does not run beside this layer.
    board.scene->removeChild(layer);
    return 0;
}

#include "Common/GameApplication.h"

#include <string>
#include <vector>

#include "Common/PrivateUserDefault.h"
#include "Game/Layers/GameLayer.h"
#include "Scenes/GameScene.h"
#include "Scenes/TitleScene.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/audio/AudioEngine.h"
#include "engine/io/DecodeAhead.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/scene/Scene.h"

namespace {
constexpr float kAnimationInterval = 1.0f / 60.0f;
constexpr engine::Size kPortraitDesignSize{320.0f, 480.0f};
constexpr engine::Size kLandscapeDesignSize{480.0f, 320.0f};
// The art is drawn at twice the design resolution.
constexpr float kPortraitArtHeight = 960.0f;
constexpr float kLandscapeArtHeight = 640.0f;

const std::vector<std::string> kSearchPaths = {"stages", "stagesnew", "fonts", "images", "sounds"};
const std::vector<std::string> kMusic = {"BGM_Ending_title.mp3", "BGM_main.mp3"};
const std::vector<std::string> kEffects = {"SE_Enter.wav", "SE_Count_Over.mp3", "SE_Clear.mp3", "SE_Move.wav",
                                           "SE_Count.wav"};
const std::vector<std::string> kSpriteSheets = {"main_gameimage.plist", "ending_gameimage.plist"};
// The pictures a game screen opens with, decoded while the title and stage select run.
const std::vector<std::string> kDecodedAhead = {"main_gameimage.png", "help_gameimage.png", "main_font.png"};

// A cleared board has ended for the player even while its car still drives off: a pause menu over it
// would lose the clear.
bool isBoardCleared(const GameScene& game) {
    const GameLayer* board = game.getGameLayer();
    return board && board->getIsCleared();
}

// The game screen of a game in progress (started, not over, not cleared, not leaving) when one is the
// running screen; null on other screens and while a transition runs.
GameScene* runningGameInProgress() {
    if (!PrivateUserDefault::getIsInGame()) {
        return nullptr;
    }
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    for (engine::Node* child : running->getChildren()) {
        if (auto* game = dynamic_cast<GameScene*>(child)) {
            const bool isInProgress = game->getIsGameStart() && !game->getIsGameOver() &&
                                      !game->isLeaving() && !isBoardCleared(*game);
            return isInProgress ? game : nullptr;
        }
    }
    return nullptr;
}
}  // namespace

void GameApplication::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 0;
    attrs.stencilBits = 0;
    engine::View::setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getOpenGLView();
    if (!view) {
        view = engine::View::createWithFrameSize(kViewName, kFallbackFramePixels);
        director->setOpenGLView(view);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(kAnimationInterval);

    const engine::Size frame = view->getFrameSize();
    const bool isPortraitFrame = frame.width < frame.height;
    const engine::Size design = isPortraitFrame ? kPortraitDesignSize : kLandscapeDesignSize;
    // The content scale must be in place before the design resolution is applied.
    director->setContentScaleFactor((isPortraitFrame ? kPortraitArtHeight : kLandscapeArtHeight) /
                                    design.height);
    view->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::FixedWidth);

    engine::FileUtils::getInstance().setSearchPaths(kSearchPaths);

    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    for (const std::string& music : kMusic) {
        audio.preloadBackgroundMusic(music);
    }
    for (const std::string& effect : kEffects) {
        audio.preloadEffect(effect);
    }
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    for (const std::string& sheet : kSpriteSheets) {
        // A sheet that cannot be read has its one log line from the cache; its frames are then missing.
        (void)frames.addSpriteFramesWithFile(sheet);
    }
    for (const std::string& picture : kDecodedAhead) {
        (void)director->getDecodeAhead().request(
            engine::FileUtils::getInstance().fullPathForFilename(picture));
    }

    engine::Scene* title = TitleScene::createScene(true);
    if (!title) {
        return false;
    }
    director->runWithScene(title);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    if (GameScene* game = runningGameInProgress()) {
        game->pauseGame(false);
    }
    engine::Director* director = engine::Director::getInstance();
    director->pause();
    director->stopAnimation();
}

// A game in progress stays frozen behind its pause menu; the menu's own buttons resume the engine.
void GameApplication::applicationWillEnterForeground() {
    engine::Director* director = engine::Director::getInstance();
    if (runningGameInProgress()) {
        director->pause();
    } else {
        director->resume();
    }
    director->startAnimation();
}

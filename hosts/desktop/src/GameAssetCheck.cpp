#include "GameAssetCheck.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <set>
#include <vector>

#include "Common/CommonFunction.h"
#include "Game/Box2D/PieceNames.h"
#include "Game/Layers/GameLayer.h"
#include "Scenes/GameMode.h"
#include "Scenes/SelectScene.h"
#include "Scenes/SheetFrames.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ReadLimits.h"
#include "engine/io/SpriteFrameCache.h"
#include "engine/render/null/NullRenderer.h"

namespace desktop {
namespace {

const char* const kSounds[] = {"SE_Enter.wav",      "SE_Move.wav",          "SE_Count.wav", "SE_Clear.mp3",
                               "SE_Count_Over.mp3", "BGM_Ending_title.mp3", "BGM_main.mp3"};
const char* const kStringsFiles[] = {"en.lproj/Localizable.strings", "ja.lproj/Localizable.strings"};

// Pads the stage to at least three digits, so 7 gives "hint_stage_007.tmx". The buffer has room
// for a 32-bit int of any value: 11 + 11 + 4 characters and the closing zero make 27.
std::string hintFileName(int stage) {
    char name[32];
    std::snprintf(name, sizeof name, "hint_stage_%03d.tmx", stage);
    return name;
}

// `name` as the game finds it, relative to the asset root; empty (with a problem) when it is missing.
std::string findNamed(const std::string& name, const std::string& what, AssetCheckResult& result) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(name);
    if (path.empty()) {
        result.addProblem(name, "missing: the game needs it (" + what + ")");
        return {};
    }
    // Relies on the full path beginning with the asset root: with the root "data/", "data/a.plist"
    // becomes "a.plist".
    return path.substr(files.getAssetRoot().size());
}

void checkSheets(AssetCheckResult& result) {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    for (const SheetFrames& sheet : sheetFrames()) {
        const std::string file = findNamed(sheet.plist, "sprite sheet", result);
        engine::LogCapture quiet;
        // A sheet of that name loaded earlier, perhaps from another folder, would be taken as it is.
        frames.removeSpriteFramesFromFile(sheet.plist);
        if (file.empty() || !frames.addSpriteFramesWithFile(sheet.plist)) {
            continue;  // missing, or already reported by the reader's check
        }
        for (const char* frame : sheet.frames) {
            if (!frames.getSpriteFrameByName(frame)) {
                result.addProblem(file, std::string("no frame '") + frame + "', which the game shows");
            }
        }
        frames.removeSpriteFramesFromFile(sheet.plist);
    }
}

// Every sound decoded as the game's mixer decodes it, on a device that plays nothing.
void checkSounds(AssetCheckResult& result) {
    std::vector<std::pair<std::string, std::string>> found;  // name, relative file
    for (const char* sound : kSounds) {
        const std::string file = findNamed(sound, "sound", result);
        if (!file.empty()) {
            found.emplace_back(sound, file);
        }
    }
    // With no sound found, each is already reported as missing, and there is no need to open a
    // device.
    if (found.empty()) {
        return;
    }
    // Has to be set before the audio subsystem starts, which is when SDL picks its driver. The
    // dummy driver lets the check run on a machine with no sound device.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // One problem stands for all the sounds here, since no single file is at fault.
        result.addProblem("sounds", std::string("cannot be decoded here: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The result is not needed: if MP3 support is missing, the MP3 files below are reported as not
    // decoding.
    Mix_Init(MIX_INIT_MP3);
    for (const auto& [name, file] : found) {
        const auto bytes =
            engine::FileUtils::getInstance().readFileAtMost(name, engine::limits::kSoundFileBytes);
        if (!bytes) {
            result.addProblem(file, bytes.error());
            continue;
        }
        // The stream reads from `bytes` without copying, so `bytes` must live until the stream is
        // closed. SDL gives no stream for an empty file, which then counts as one that does not
        // decode.
        SDL_RWops* stream = SDL_RWFromConstMem(bytes.value().data(), static_cast<int>(bytes.value().size()));
        // Closed here: the mixer leaks a stream it was given to close when the sound is of no known kind.
        Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 0) : nullptr;
        if (stream) {
            SDL_RWclose(stream);
        }
        if (!chunk) {
            result.addProblem(file, std::string("does not decode: ") + Mix_GetError());
            continue;
        }
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Depends on problem lines starting with the file's name and a colon. Comparing the colon too
// keeps "a.tmx" from matching a line about "a.tmx2".
bool hasProblemOn(const AssetCheckResult& result, const std::string& file) {
    for (const std::string& problem : result.problems) {
        if (problem.compare(0, file.size() + 1, file + ":") == 0) {
            return true;
        }
    }
    return false;
}

// A director of the game's window on a null renderer, for as long as the boards are built.
class HeadlessDirector {
public:
    explicit HeadlessDirector(engine::Size framePixels) {
        // Any director left from before goes first, so the boards are built on a new one with this
        // view and renderer.
        engine::Director::destroyInstance();
        engine::Director* director = engine::Director::getInstance();
        director->setOpenGLView(engine::View::createWithFrameSize("Zentrova", framePixels));
        director->setRenderer(&m_renderer);
    }
    // The director was given a plain pointer to m_renderer. This body runs before the members are
    // destroyed, so the director is gone before its renderer.
    ~HeadlessDirector() { engine::Director::destroyInstance(); }
    HeadlessDirector(const HeadlessDirector&) = delete;
    HeadlessDirector& operator=(const HeadlessDirector&) = delete;

private:
    engine::NullRenderer m_renderer;
};

// Builds each stage's board as the game screen does, on a headless engine of the game's window; every
// line the board or the body loader writes at warning level or above is a problem of the stage.
void buildBoards(const std::vector<std::pair<int, std::string>>& stages, AssetCheckResult& result) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // Asked of the file search directly, since findNamed would report the sheet a second time
    // after checkSheets.
    if (files.fullPathForFilename("main_gameimage.plist").empty()) {
        return;  // reported; without its pictures no board can be measured
    }
    const HeadlessDirector headless(engine::Size{640.0f, 960.0f});
    engine::Director* director = engine::Director::getInstance();
    // The 640x960 frame over a 320x480 design gives two pixels per point, the same factor as the
    // content scale. The fixed width keeps 320 points across, and 960 / 2 gives the 480 in height.
    director->setContentScaleFactor(2.0f);
    director->getOpenGLView()->setDesignResolutionSize(320.0f, 480.0f, engine::ResolutionPolicy::FixedWidth);
    {
        engine::LogCapture quiet;
        engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile("main_gameimage.plist");
        if (!engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("main_gameimage.plist")) {
            return;  // reported by the reader's check
        }
    }
    // A broken body file breaks every stage: its lines are reported once, with the first stage.
    std::set<std::string> bodyLines;
    for (const auto& [stage, file] : stages) {
        // Ends with each stage, so autoreleased objects are let go before the next board instead
        // of piling up over the whole range.
        engine::AutoreleasePool pool;
        engine::LogCapture log;
        const bool isBuilt = GameLayer::create(kGameModeNormal, nullptr, stage) != nullptr;
        bool isReported = false;
        const std::string ownName = GameLayer::stageFileName(stage) + ": ";
        for (const engine::LogRecord& record : log.records()) {
            if (record.priority < engine::LogPriority::Warn) {
                continue;
            }
            if (record.tag == "GameLayer") {
                // The stage's own file name is cut from the front of the message because
                // addProblem is given the file separately; otherwise the line would name it twice.
                const bool isOwn = record.message.compare(0, ownName.size(), ownName) == 0;
                result.addProblem(file, isOwn ? record.message.substr(ownName.size()) : record.message);
                isReported = true;
            } else if (record.tag == "GB2ShapeCache") {
                // Only the first insertion of a line adds a problem. A repeated line still marks
                // the stage as reported, so it does not get the general problem below as well.
                if (bodyLines.insert(record.message).second) {
                    result.addProblem(file, record.message);
                }
                isReported = true;
            }
        }
        // The fallback for a board that failed without a warning. The reverse also happens: a
        // board that was built can still have problems from its warnings.
        if (!isBuilt && !isReported) {
            result.addProblem(file, "the board cannot be built from it");
        }
    }
    // Clears the whole cache, not just the main sheet, so no frames from this folder stay behind.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
}

void checkStages(AssetCheckResult& result) {
    // Type 0 stands for the player's body file, and 1 to 5 for the enemy pieces, whose file names
    // come from the game's own table.
    for (int type = 0; type <= 5; ++type) {
        findNamed(type == 0 ? std::string("main_player_body.plist") : enemyPieceNames(type).bodyFile,
                  "body file", result);
    }
    std::vector<std::pair<int, std::string>> readable;
    for (int stage = SelectScene::kFirstStage; stage <= SelectScene::kLastStage; ++stage) {
        const std::string file = findNamed(GameLayer::stageFileName(stage), "stage", result);
        findNamed(hintFileName(stage), "hint of stage " + std::to_string(stage), result);
        // A file with a known problem is left out, as building from it could only add further
        // lines about the same fault. A missing hint does not keep a stage from being built.
        if (!file.empty() && !hasProblemOn(result, file)) {
            readable.emplace_back(stage, file);
        }
    }
    buildBoards(readable, result);
}

}  // namespace

// The folder argument is not used: the lookups take the root from FileUtils, which must already
// point at the folder to check.
void checkGameAssets(const std::string&, AssetCheckResult& result) {
    checkSheets(result);
    for (const char* font : GameFont::kAll) {
        findNamed(font, "font", result);
    }
    for (const char* strings : kStringsFiles) {
        findNamed(strings, "strings file", result);
    }
    checkSounds(result);
    checkStages(result);
}

}  // namespace desktop

/*
 * Plays a single stage file and, when watching, loads it again after each change. `prepare` puts a
 * file system in place that involves the stage file, `start` refines it once the search folders
 * are set and loads the stage, and `onFrame` then looks for changes and stop signals. Each load
 * goes from `loadStamped`, which filters by stamp, size and content hash, to `load`, which checks
 * the text and builds the board. Whatever fails on the way ends in `show`, which prints the
 * problems and puts them on the screen.
 */
#include "StageFilePlay.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "Game/Layers/GameLayer.h"
#include "Scenes/GameMode.h"
#include "Scenes/GameScene.h"
#include "StageFileSystem.h"
#include "engine/app/Director.h"
#include "engine/base/CreateAutoreleased.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ReadLimits.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "stagekit/StageCheck.h"
#include "stagekit/TmxMap.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How often a watched file is looked at.
constexpr auto kLookInterval = std::chrono::milliseconds(100);
// One frame at 60 a second: 1,000,000 / 60 = 16,666.7 microseconds, rounded up.
constexpr auto kFrame = std::chrono::microseconds(16667);

// Set by the signal handler and read once a frame by `onFrame`; this is the type the language lets
// a handler write to.
volatile std::sig_atomic_t g_stopRequested = 0;

void requestStop(int) {
    g_stopRequested = 1;
}

// The screen of a stage that cannot be built: what is wrong with it, one problem a line.
class StageProblemsLayer : public engine::LayerColor {
public:
    static StageProblemsLayer* create(const std::string& title, const std::vector<std::string>& problems) {
        return engine::createAutoreleased(new StageProblemsLayer(), &StageProblemsLayer::initWithProblems,
                                          title, problems);
    }

private:
    bool initWithProblems(const std::string& title, const std::vector<std::string>& problems) {
        const engine::Size size = engine::Director::getInstance()->getWinSize();
        if (!initWithColor(engine::Color4B{40, 20, 20, 255}, size.width, size.height)) {
            return false;
        }
        std::string text = title;
        for (const std::string& problem : problems) {
            text += "\n" + problem;
        }

        constexpr float kScale = 0.5f;
        constexpr float kMargin = 12.0f;
        // The wrap width is measured before scaling, hence the division: on a screen 480 wide,
        // (480 - 24) / 0.5 = 912 label units, drawn 456 wide.
        auto* label = engine::Label::createWithBMFont(
            "select_font_white.fnt", text, engine::TextAlignment::Left, (size.width - 2 * kMargin) / kScale);
        if (label) {
            label->setScale(kScale);
            // Anchored at its top left corner, so that longer texts grow downwards from the top
            // margin.
            label->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
            label->setPosition(kMargin, size.height - kMargin);
            addChild(label);
        }
        return true;
    }
};

// The problem lines without the file name each begins with: the title names the file once.
engine::Scene* problemsScene(const std::string& file, std::vector<std::string> problems) {
    // The list is a copy, so the caller's lines keep their file name. "a.tmx: object 5: reason"
    // becomes "object 5: reason"; the 2 covers the colon and the space.
    for (std::string& problem : problems) {
        if (problem.rfind(file + ": ", 0) == 0) {
            problem.erase(0, file.size() + 2);
        }
    }
    engine::Scene* scene = engine::Scene::create();
    if (auto* layer =
            StageProblemsLayer::create(fs::path(file).filename().string() + " cannot be built:", problems)) {
        scene->addChild(layer);
    }
    return scene;
}

// A folder of our own under the system's temporary folder, or empty when none can be made.
std::string makeThrowAwayFolder() {
    // `mkdtemp` makes the folder and writes its final name over the six X's in place, so `pattern`
    // holds the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "zentrova-stage-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

}  // namespace

// An empty text means that the options go together.
std::string stageFileConflict(const HostOptions& options) {
    if (options.isWatch && options.stageFile.empty()) {
        return "--watch needs --stage FILE";
    }
    if (!options.stageFile.empty() && (options.autoplay || options.isDemo)) {
        return "--stage plays one map; it cannot go with --autoplay or --demo";
    }
    return {};
}

// Fills `problems` when the stage cannot be used and returns the same lines; otherwise `problems`
// stays empty and the result holds the move count and perhaps a warning. Callers must therefore
// judge by `problems`, not by whether lines came back.
std::vector<std::string> checkStageText(const std::string& file, const std::string& text,
                                        std::vector<std::string>& problems) {
    problems.clear();
    std::string error;
    const auto map = stagekit::TmxFile::parse(text, error);
    if (!map) {
        problems.push_back(file + ": " + error);
        return problems;
    }
    const stagekit::StageReport report = stagekit::StageCheck::check(*map);
    for (const stagekit::StageProblem& problem : report.problems) {
        // An object id of 0 stands for a problem that belongs to no single object, so the line
        // leaves the object out.
        problems.push_back(
            file + ": " + (problem.objectId != 0 ? "object " + std::to_string(problem.objectId) + ": " : "") +
            problem.reason);
    }
    if (!problems.empty()) {
        return problems;
    }
    // The counter is given as one less than the moves: a stage solved in 12 shows 11.
    std::vector<std::string> lines = {file + ": " + stagekit::movesText(report.moves) +
                                      " (an optimal play shows " + std::to_string(report.moves - 1) +
                                      " on the game's counter)"};
    std::string hintError;
    const auto hint = stagekit::TmxFile::read(stagekit::hintPathFor(file), hintError);
    // A hint that does not fit the puzzle only adds a warning line; it stays out of `problems`, so
    // the stage still loads.
    if (const std::string stale = stagekit::StageCheck::hintProblem(*report.puzzle, hint); !stale.empty()) {
        lines.push_back(file + ": warning: " + stale);
    }
    return lines;
}

// A file whose size or time cannot be read counts as not there. The error codes keep a file that
// vanishes between the two calls from throwing.
FileStamp FileStamp::of(const std::string& path) {
    std::error_code error;
    FileStamp stamp;
    stamp.size = fs::file_size(path, error);
    if (error) {
        return {};
    }
    stamp.time = fs::last_write_time(path, error);
    stamp.exists = !error;
    return stamp;
}

StageFilePlay::StageFilePlay(std::string file, bool isWatching, bool isVerbose)
    : m_file(std::move(file)), m_isWatching(isWatching), m_isVerbose(isVerbose) {}

// Undoes what `prepare` changed for the whole process, the log level and the file system, and
// deletes the throw-away folder with all it holds.
StageFilePlay::~StageFilePlay() {
    engine::setLogStderrPriority(engine::LogPriority::Verbose);
    engine::FileUtils::getInstance().setFileSystem(nullptr);
    if (!m_dataDir.empty()) {
        std::error_code error;
        fs::remove_all(m_dataDir, error);
    }
}

// Returns the problem as text, or an empty string on success. The file and the folder are checked
// first, so a refusal comes before the file system, log level or signal handlers are touched.
std::string StageFilePlay::prepare() {
    std::error_code error;
    const fs::path path = fs::absolute(m_file, error).lexically_normal();
    if (error || !fs::is_regular_file(path, error)) {
        return "--stage: '" + m_file + "' is not a readable file";
    }
    m_dataDir = makeThrowAwayFolder();
    if (m_dataDir.empty()) {
        return "--stage: no throw-away settings folder can be made";
    }
    const int number = stageNumberInFileName(path.string());
    // A file name that yields no stage number is played as stage 1.
    m_stage = number > 0 ? number : 1;
    m_path = path.string();
    engine::FileUtils::getInstance().setFileSystem(
        std::make_shared<StageFileSystem>(std::make_shared<engine::DiskFileSystem>(), m_path, m_stage));
    if (!m_isVerbose) {
        engine::setLogStderrPriority(engine::LogPriority::Info);
    }
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    return {};
}

std::string StageFilePlay::readFile() const {
    std::ifstream in(m_file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void StageFilePlay::start() {
    // The folder the game finds the stage in (the search folders are set by now): what the map names
    // relative to itself is looked for beside the stage file first.
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string found = files.fullPathForFilename(GameLayer::stageFileName(m_stage));
    files.setFileSystem(std::make_shared<StageFileSystem>(std::make_shared<engine::DiskFileSystem>(), m_path,
                                                          m_stage, fs::path(found).parent_path().string()));
    // The first load goes through the same path as a reload; with no hash stored yet, the text is
    // loaded whatever it holds.
    loadStamped(FileStamp::of(m_file));
    m_nextLook = Clock::now() + kLookInterval;
    m_nextFrame = Clock::now();
}

void StageFilePlay::loadStamped(const FileStamp& stamp) {
    // Stored before the file is read: a save that lands during the reading gives a different stamp
    // at the next look and is loaded in its turn.
    m_loadedStamp = stamp;
    m_pendingStamp.reset();
    if (!stamp.exists) {
        show({m_file + ": the file is gone (deleted or moved); the screen waits for it to come back"});
        // Forgotten so that the same content coming back is loaded again; otherwise it would pass
        // for unchanged and the problem screen would stay.
        m_loadedHash.reset();
        return;
    }
    // A file the game would refuse is not read at all: a huge one would cost its size in memory.
    if (stamp.size > engine::limits::kMapFileBytes) {
        show({m_file + ": " + std::to_string(stamp.size) + " bytes, more than the " +
              std::to_string(engine::limits::kMapFileBytes) + " bytes a stage file may hold"});
        m_loadedHash.reset();
        return;
    }
    const std::string text = readFile();
    const std::size_t hash = std::hash<std::string>{}(text);
    if (m_loadedHash == hash) {
        return;  // touched, not changed
    }
    // Kept even when the load fails, so that touching a broken file does not print its problems
    // again.
    m_loadedHash = hash;
    load(text);
}

void StageFilePlay::show(const std::vector<std::string>& problems) {
    for (const std::string& line : problems) {
        std::printf("%s\n", line.c_str());
    }
    std::fflush(stdout);
    engine::Director::getInstance()->replaceScene(problemsScene(m_file, problems));
}

// Checks the text before any board is built, and replaces the running scene only at the end, with
// either the finished board or the problems.
void StageFilePlay::load(const std::string& text) {
    std::vector<std::string> problems;
    const std::vector<std::string> lines = checkStageText(m_file, text, problems);
    if (!problems.empty()) {
        show(problems);
        return;
    }
    for (const std::string& line : lines) {
        std::printf("%s\n", line.c_str());
    }
    std::fflush(stdout);
    // What the engine or the game says while building is the reason when the board cannot be built.
    engine::LogCapture capture;
    engine::Scene* scene = GameScene::createScene(kGameModeNormal, m_stage, false);
    auto* game = scene ? dynamic_cast<GameScene*>(scene->getChildByTag(GameScene::kTagInScene)) : nullptr;
    if (game == nullptr || game->getGameLayer() == nullptr) {
        std::vector<std::string> reasons;
        // The game screen's own line is about the way back to stage select, which --stage has none of.
        const std::string name = fs::path(m_file).filename().string() + ": ";
        for (const engine::LogRecord& record : capture.records()) {
            if (record.priority >= engine::LogPriority::Error && record.tag != "GameScene") {
                // The file name is cut from a message that begins with it, because the full
                // `m_file` is put in front and the name would appear twice.
                const bool named = record.message.rfind(name, 0) == 0;
                reasons.push_back(m_file + ": " + record.message.substr(named ? name.size() : 0));
            }
        }
        // Added last in every case, so that the screen says something even when no error was
        // logged.
        reasons.push_back(m_file + ": the board cannot be built from it");
        show(reasons);
        return;
    }
    // A designer reloads often: the board comes straight into play, without the help overlay.
    if (game->getChildByTag(GameScene::kTagHelpLayer) != nullptr) {
        game->removeChildByTag(GameScene::kTagHelpLayer);
        game->startGame();
    }
    engine::Director::getInstance()->replaceScene(scene);
}

// Called once a frame; false asks for the run to end after SIGINT or SIGTERM.
bool StageFilePlay::onFrame(bool isHeadless) {
    if (g_stopRequested != 0) {
        return false;
    }
    if (!m_isWatching) {
        return true;
    }
    const auto now = Clock::now();
    if (now >= m_nextLook) {
        m_nextLook = now + kLookInterval;
        // Only the size and time are looked at; a changed file is read once they stay the same for one
        // more look, so that a save seen half-written is not loaded.
        const FileStamp stamp = FileStamp::of(m_file);
        // A new stamp first becomes pending and loads only when the next look, at least 100 ms
        // later, finds it again; a further change restarts the wait. A file that is missing for
        // one look only, as when an editor replaces it, therefore never brings up the "gone"
        // screen.
        if (stamp == m_loadedStamp) {
            m_pendingStamp.reset();
        } else if (m_pendingStamp == stamp) {
            loadStamped(stamp);
        } else {
            m_pendingStamp = stamp;
        }
    }
    if (isHeadless) {
        // Taking the later of the two drops lost time instead of catching up: with the last frame
        // due at 100 ms and the clock at 150 ms, the next is due at 150 ms, not 116.7, so no burst
        // of frames follows a slow load.
        m_nextFrame = std::max(m_nextFrame + kFrame, now);
        std::this_thread::sleep_until(m_nextFrame);
    }
    return true;
}

}  // namespace desktop

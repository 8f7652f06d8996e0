/*
 * Plays a single stage file through the normal game screen and can reload it while it is being
 * edited. prepare must succeed first: it makes the settings folder and installs the file system
 * that serves the file as a numbered stage. start then loads the text, and onFrame, called once a
 * frame, compares the file with the last loaded text and calls load again after a settled change.
 * load checks the text, prints the result and shows either the board or a screen of problems.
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

#include "Scenes/GameMode.h"
#include "Scenes/GameScene.h"
#include "StageFileSystem.h"
#include "engine/app/Director.h"
#include "engine/base/CreateAutoreleased.h"
#include "engine/io/FileUtils.h"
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
// One frame at about 60 frames a second, used to pace headless runs.
constexpr auto kFrame = std::chrono::microseconds(16667);

// Written by the signal handler and polled by onFrame, hence a type that a handler may write. It
// is not cleared again, so a stop request holds for the rest of the process.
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

        // The label is drawn at half size, so its wrap width is given in unscaled units: on a 320
        // point wide window (320 - 24) / 0.5 = 592, which covers 296 points on screen.
        constexpr float kScale = 0.5f;
        constexpr float kMargin = 12.0f;
        auto* label = engine::Label::createWithBMFont(
            "select_font_white.fnt", text, engine::TextAlignment::Left, (size.width - 2 * kMargin) / kScale);
        if (label) {
            label->setScale(kScale);
            // Anchored at its top left corner, the text grows downwards from the margin however
            // many lines it has.
            label->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
            label->setPosition(kMargin, size.height - kMargin);
            addChild(label);
        }
        return true;
    }
};

// The problem lines without the file name each begins with: the title names the file once.
engine::Scene* problemsScene(const std::string& file, std::vector<std::string> problems) {
    // Works on its own copy of the lines. For the file `a.tmx`, `a.tmx: object 3: reason` becomes
    // `object 3: reason`; the 2 covers the colon and the space.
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
    // mkdtemp overwrites the six X characters in place, so after a success `pattern` holds the
    // real folder name.
    std::string pattern = (fs::temp_directory_path() / "zentrova-stage-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

}  // namespace

std::string stageFileConflict(const HostOptions& options) {
    if (options.isWatch && options.stageFile.empty()) {
        return "--watch needs --stage FILE";
    }
    if (!options.stageFile.empty() && (options.autoplay || options.isDemo)) {
        return "--stage plays one map; it cannot go with --autoplay or --demo";
    }
    return {};
}

// Returns either the problem lines or exactly one line with the move count. Text that cannot be
// parsed gives a single problem and skips the stage check, which needs a parsed map.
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
    // An object id of 0 leaves out the `object N: ` part, for a problem not tied to one object.
    for (const stagekit::StageProblem& problem : report.problems) {
        problems.push_back(
            file + ": " + (problem.objectId != 0 ? "object " + std::to_string(problem.objectId) + ": " : "") +
            problem.reason);
    }
    if (!problems.empty()) {
        return problems;
    }
    // The counter figure is one below the checked count: 12 moves are reported with 11 on the
    // counter.
    return {file + ": " + std::to_string(report.moves) + " moves (an optimal play shows " +
            std::to_string(report.moves - 1) + " on the game's counter)"};
}

StageFilePlay::StageFilePlay(std::string file, bool isWatching)
    : m_file(std::move(file)), m_isWatching(isWatching) {}

// The file system is put back before the folder goes. Removal takes an error code, so a failure is
// ignored here instead of throwing out of the destructor; an empty m_dataDir means no folder was
// made.
StageFilePlay::~StageFilePlay() {
    engine::FileUtils::getInstance().setFileSystem(nullptr);
    if (!m_dataDir.empty()) {
        std::error_code error;
        fs::remove_all(m_dataDir, error);
    }
}

// The file is checked before the folder is made, so a wrong path leaves nothing behind on disk. An
// empty result means success.
std::string StageFilePlay::prepare() {
    std::error_code error;
    // StageFileSystem expects an absolute path, so it gets this one, while messages and readFile
    // keep the path as it was given.
    const fs::path path = fs::absolute(m_file, error).lexically_normal();
    if (error || !fs::is_regular_file(path, error)) {
        return "--stage: '" + m_file + "' is not a readable file";
    }
    m_dataDir = makeThrowAwayFolder();
    if (m_dataDir.empty()) {
        return "--stage: no throw-away settings folder can be made";
    }
    const int number = stageNumberInFileName(path.string());
    // `stage_042.tmx` is played as stage 42; a name without a usable number, or with the number 0,
    // is played as stage 1.
    m_stage = number > 0 ? number : 1;
    engine::FileUtils::getInstance().setFileSystem(std::make_shared<StageFileSystem>(
        std::make_shared<engine::DiskFileSystem>(), path.string(), m_stage));
    // From here on these signals no longer end the process at once; they make the next onFrame
    // return false, so the caller can finish the run.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    return {};
}

// A file that cannot be opened reads as empty text, so one that vanishes while watched counts as a
// change like any other.
std::string StageFilePlay::readFile() const {
    std::ifstream in(m_file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void StageFilePlay::start() {
    load(readFile());
    m_nextLook = Clock::now() + kLookInterval;
    m_nextFrame = Clock::now();
}

void StageFilePlay::load(const std::string& text) {
    // Remembered before the check, so a faulty save is reported once and not again at every look.
    m_loaded = text;
    m_pending.clear();
    std::vector<std::string> problems;
    for (const std::string& line : checkStageText(m_file, text, problems)) {
        std::printf("%s\n", line.c_str());
    }
    std::fflush(stdout);
    engine::Director* director = engine::Director::getInstance();
    if (!problems.empty()) {
        director->replaceScene(problemsScene(m_file, problems));
        return;
    }
    // The scene gets only the stage number, not the text; the file system installed by prepare
    // leads that number back to the watched file.
    engine::Scene* scene = GameScene::createScene(kGameModeNormal, m_stage, false);
    // A text that passed the check can still fail to give a board, so the scene must hold a
    // GameScene with a game layer before it replaces the running one.
    auto* game = scene ? dynamic_cast<GameScene*>(scene->getChildByTag(GameScene::kTagInScene)) : nullptr;
    if (game == nullptr || game->getGameLayer() == nullptr) {
        std::printf("%s: the board cannot be built from it (see the log)\n", m_file.c_str());
        std::fflush(stdout);
        director->replaceScene(problemsScene(m_file, {"the board cannot be built from it (see the log)"}));
        return;
    }
    director->replaceScene(scene);
}

bool StageFilePlay::onFrame(bool isHeadless) {
    if (g_stopRequested != 0) {
        return false;
    }
    // Without watching there is no pacing either, so a headless run goes on as fast as it can.
    if (!m_isWatching) {
        return true;
    }
    const auto now = Clock::now();
    if (now >= m_nextLook) {
        m_nextLook = now + kLookInterval;
        // A save seen half-written is not loaded: the text must stay the same for one more look.
        const std::string text = readFile();
        // With A loaded, looks that read a partial B, the full B and the full B again load only at
        // the third. Reading A again drops the pending text, so a change that was undone causes no
        // reload.
        if (text == m_loaded) {
            m_pending.clear();
        } else if (text == m_pending) {
            load(text);
        } else {
            m_pending = text;
        }
    }
    if (isHeadless) {
        // Deadlines normally advance by one frame. After a slow load the deadline has passed, and
        // taking `now` restarts the pace from there instead of rushing through frames to catch up.
        m_nextFrame = std::max(m_nextFrame + kFrame, now);
        std::this_thread::sleep_until(m_nextFrame);
    }
    return true;
}

}  // namespace desktop

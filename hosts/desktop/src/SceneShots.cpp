#include "SceneShots.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <typeinfo>
#include <utility>

#include <cxxabi.h>

#include "FrameRenderer.h"
#include "HostMessages.h"
#include "HostPaths.h"
#include "InputScript.h"
#include "RunLoop.h"
#include "RunReport.h"
#include "ScreenReady.h"
#include "engine/app/Director.h"
#include "engine/render/PngWriter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// A screen whose animations never end is shot this long after it came in, in seconds.
constexpr double kScreenReadySeconds = 10.0;

std::string className(const engine::Node& node) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(node).name();
    std::free(demangled);
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// The game's screens run as the only child of a plain scene: that child names the scene.
std::string sceneClassName(const engine::Scene& scene) {
    if (typeid(scene) == typeid(engine::Scene) && !scene.getChildren().empty()) {
        return className(*scene.getChildren().front());
    }
    return className(scene);
}

}  // namespace

std::string shotPath(const std::string& shotsDir, const std::string& file) {
    return (fs::path(file).is_relative() && !shotsDir.empty() ? fs::path(shotsDir) / file : fs::path(file))
        .string();
}

SceneShots::SceneShots(std::string shotsDir, RunReport& report, RunLoop& loop, const FrameRenderer& renderer)
    : m_shotsDir(std::move(shotsDir)), m_report(report), m_loop(loop), m_renderer(renderer) {}

bool SceneShots::noticeSceneChange() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running || running == m_lastScene.get() || dynamic_cast<engine::TransitionFade*>(running)) {
        return shootSceneWhenReady(false);
    }
    if (!shootSceneWhenReady(true)) {
        return false;
    }
    // Held so that a later scene cannot be mistaken for this one by reusing its address.
    m_lastScene = engine::RefPtr<engine::Scene>(running);
    const std::string name = sceneClassName(*running);
    m_report.addScene(name);
    if (m_shotsDir.empty()) {
        return true;
    }
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d-", ++m_sceneShots);
    m_sceneShotFile = prefix + name + ".png";
    m_sceneShotFrame = m_loop.frames();
    return shootSceneWhenReady(false);
}

// A screen's shot waits until its intro has played; a screen that never settles is taken after a while,
// and one that is going away (or a run that ends) is taken as it is.
bool SceneShots::shootSceneWhenReady(bool isEnding) {
    if (m_sceneShotFile.empty()) {
        return true;
    }
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    const bool isShown = running && running == m_lastScene.get();
    const bool isWaitedOut =
        m_loop.frames() - m_sceneShotFrame >= frameForTime(kScreenReadySeconds, 1.0 / m_loop.frameSeconds());
    if (!isEnding && isShown && !isWaitedOut && !isScreenReady(*running)) {
        return true;
    }
    const std::string file = std::move(m_sceneShotFile);
    m_sceneShotFile.clear();
    return writeShot(file);
}

bool SceneShots::writeShot(const std::string& file) {
    // Headless runs draw only when a picture is wanted; a window draws it once more (the scene may not
    // have been drawn yet when it has just started).
    m_loop.showFrameAgain();
    if (!m_loop.drawFrame()) {
        return false;
    }
    const std::string path = shotPath(m_shotsDir, file);
    if (!engine::writePng(path, m_renderer.readPixels())) {
        printProblem("screenshot '" + path + "' cannot be written");
        return false;
    }
    return true;
}

bool SceneShots::saveNumbered() {
    const std::string folder = m_shotsDir.empty() ? defaultPicturesDir() : m_shotsDir;
    const std::string path = nextFreeShotPath(folder);
    if (path.empty()) {
        printProblem("screenshot folder '" + folder + "' cannot be created");
        return true;
    }
    // Recorded by its name alone, so that a replay writes it into its own shots folder.
    ScriptEvent shot;
    shot.type = ScriptEventType::Shot;
    shot.timeSeconds = m_loop.currentTime();
    shot.file = fs::path(path).filename().string();
    m_loop.recordEvent(shot);
    if (!writeShot(fs::absolute(path).string())) {
        return false;
    }
    std::printf("zentrova: screenshot saved to %s\n", path.c_str());
    std::fflush(stdout);
    return true;
}

}  // namespace desktop

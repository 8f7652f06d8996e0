#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

namespace engine {
class Scene;
}  // namespace engine

namespace desktop {

class FrameRenderer;
class RunLoop;
class RunReport;

/// Where a screenshot named `file` is written: a relative name lands in `shotsDir` when there is one.
std::string shotPath(const std::string& shotsDir, const std::string& file);

/// The run's screenshots and the report's screens: each new screen is named in the report and, with a
/// shots folder, shot once it is ready ("001-TitleScene.png", ...); a script's or `--shot-at`'s shots; the
/// window's numbered ones (the S key). A shot draws the frame again through the loop and reads it back
/// from the renderer.
class SceneShots {
public:
    /// Shots into `shotsDir` (none of the screens' own when empty), naming screens in `report`, drawing
    /// through `loop` with `renderer`; all three are not owned and must outlive every call.
    SceneShots(std::string shotsDir, RunReport& report, RunLoop& loop, const FrameRenderer& renderer);
    SceneShots(const SceneShots&) = delete;
    SceneShots& operator=(const SceneShots&) = delete;

    /// Notes a screen that has just come in (a fade is not one) and takes the shots due; false when one
    /// could not be written.
    bool noticeSceneChange();
    /// Takes the running screen's shot once it is ready, or now when it is going away or the run ends
    /// (`isEnding`); false when it could not be written.
    bool shootSceneWhenReady(bool isEnding);
    /// Draws the frame and writes it to `file` (see `shotPath`); false, after one line on stderr, when it
    /// could not be drawn or written.
    bool writeShot(const std::string& file);
    /// The S key: a new numbered picture in the pictures folder (or the shots folder), never over an
    /// earlier one, recorded by its name alone. False when it could not be drawn or written; a folder that
    /// cannot be made is said on stderr and skipped.
    bool saveNumbered();

private:
    std::string m_shotsDir;
    RunReport& m_report;
    RunLoop& m_loop;
    const FrameRenderer& m_renderer;
    engine::RefPtr<engine::Scene> m_lastScene;
    int m_sceneShots = 0;
    std::string m_sceneShotFile;        // the running screen's shot, waiting for the screen to be ready
    std::int64_t m_sceneShotFrame = 0;  // frame at which that screen came in
};

}  // namespace desktop

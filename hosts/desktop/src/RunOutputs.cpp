/*
 * Prepares a run's output files and completes them at its end. `open` makes the shots folder and
 * opens the record, `record` adds events while the run goes on, and `finish` passes one exit code
 * through every closing step. A failed step prints its problem but does not stop the later ones,
 * so a report may still be written after the record failed.
 */
#include "RunOutputs.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "AutoplayRun.h"
#include "ExitCode.h"
#include "HostMessages.h"
#include "Native/NativeInterface_Desktop.h"
#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/NodeDump.h"
#include "engine/scene/Scene.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// The largest stored text a run report reads; the game stores numbers and short texts.
constexpr std::size_t kMaxReportedValueBytes = 64 * 1024;

// The first failure gives the exit code.
int firstFailure(int exitCode, int failure) {
    // With ExitOk so far, a failed record gives ExitOutputFailed; a failed autoplay after it is
    // still printed but no longer changes the code.
    return exitCode == ExitOk ? failure : exitCode;
}

}  // namespace

RunOutputs::RunOutputs(const HostOptions& options) : m_options(options) {}

int RunOutputs::open() {
    std::error_code error;
    if (!m_options.shotsDir.empty()) {
        fs::create_directories(m_options.shotsDir, error);
        // The folder's existence decides, not the result of making it, so a folder that was
        // already there passes.
        if (!fs::is_directory(m_options.shotsDir)) {
            printProblem("shots folder '" + m_options.shotsDir + "' cannot be created");
            return ExitOutputFailed;
        }
    }
    if (!m_options.recordFile.empty() && !m_recorder.open(m_options.recordFile)) {
        printProblem("record file '" + m_options.recordFile + "' cannot be written");
        return ExitOutputFailed;
    }
    return ExitOk;
}

void RunOutputs::record(const ScriptEvent& event) {
    if (m_recorder.isOpen()) {
        m_recorder.record(event);
    }
}

// The order matters: the autoplayer's values and the collected calls must be in the report before
// `writeReport` puts it on disk.
int RunOutputs::finish(int exitCode, std::int64_t frames, AutoplayRun* autoplay,
                       const engine::RecordingAudioEngine& audio) {
    exitCode = closeRecord(exitCode);
    if (autoplay) {
        exitCode = addAutoplay(exitCode, *autoplay);
    }
    completeReport(frames, audio);
    // The flush stands first in the condition so that it runs with or without an autoplayer; only
    // an autoplay run turns its failure into an exit code.
    if (!engine::KeyValueStore::getInstance().flush() && autoplay) {
        printProblem("--autoplay: the progress could not be saved to the settings file");
        exitCode = firstFailure(exitCode, ExitProgressNotSaved);
    }
    exitCode = writeReport(exitCode);
    return writeTree(exitCode);
}

int RunOutputs::closeRecord(int exitCode) {
    m_recorder.close();
    if (!m_recorder.hasFailed()) {
        return exitCode;
    }
    printProblem("record file '" + m_options.recordFile + "' could not be written to its end");
    return firstFailure(exitCode, ExitOutputFailed);
}

// A run stopped before its last stage counts as a failed autoplay.
int RunOutputs::addAutoplay(int exitCode, AutoplayRun& autoplay) {
    // Must come before the values and the error are read, so that they include the early stop.
    autoplay.stopEarly();
    m_report.setExtra("stages", autoplay.stagesValue());
    m_report.setExtra("totals", autoplay.totalsValue());
    if (!autoplay.hasFailed()) {
        return exitCode;
    }
    printProblem("--autoplay: " + autoplay.getError());
    return firstFailure(exitCode, ExitAutoplayFailed);
}

void RunOutputs::completeReport(std::int64_t frames, const engine::RecordingAudioEngine& audio) {
    m_report.setFrames(frames);
    // A foreign value of hundreds of megabytes must not be read for a report.
    m_report.setSettings(engine::KeyValueStore::getInstance().getAllValues(kMaxReportedValueBytes));
    for (const engine::AudioCall& call : audio.calls()) {
        m_report.addAudioCall(RecordedCall{call.operation, call.arguments()});
    }
    for (const NativeExt::HostRequest& request : NativeExt::getDesktopHostRequests()) {
        m_report.addHostRequest(RecordedCall{request.name, request.arguments});
    }
}

int RunOutputs::writeReport(int exitCode) {
    if (m_options.reportFile.empty() || m_report.writeFile(m_options.reportFile)) {
        return exitCode;
    }
    printProblem("report '" + m_options.reportFile + "' cannot be written");
    return firstFailure(exitCode, ExitOutputFailed);
}

// Writes the running scene's nodes as JSON indented by one space, or `null` when no scene is
// running.
int RunOutputs::writeTree(int exitCode) {
    if (m_options.treeFile.empty()) {
        return exitCode;
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    std::ofstream out(m_options.treeFile, std::ios::binary | std::ios::trunc);
    out << (scene ? engine::dumpNode(*scene) : nlohmann::json()).dump(1) << "\n";
    // Stream errors stick, so this one test after the flush also catches a file that could not be
    // opened or an earlier failed write.
    if (out.flush()) {
        return exitCode;
    }
    printProblem("tree file '" + m_options.treeFile + "' cannot be written");
    return firstFailure(exitCode, ExitOutputFailed);
}

}  // namespace desktop

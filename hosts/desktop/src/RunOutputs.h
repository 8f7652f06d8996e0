#pragma once

#include <cstdint>

#include "CommandLine.h"
#include "InputScript.h"
#include "RunReport.h"

namespace engine {
class RecordingAudioEngine;
}  // namespace engine

namespace desktop {

class AutoplayRun;

/// What a run leaves behind besides its screenshots: the shots folder made up front, the record of its
/// input (`--record`), and at the end the report (`--report`) and the running screen's tree (`--tree`).
class RunOutputs {
public:
    /// The outputs `options` name (not owned; it must outlive the outputs).
    explicit RunOutputs(const HostOptions& options);
    RunOutputs(const RunOutputs&) = delete;
    RunOutputs& operator=(const RunOutputs&) = delete;

    /// Makes the shots folder and opens the record file. Returns the process exit code: ExitOk, or
    /// ExitOutputFailed after one line on stderr.
    int open();
    /// True while the input is being recorded.
    bool isRecording() const { return m_recorder.isOpen(); }
    /// Writes `event` to the record file, when there is one.
    void record(const ScriptEvent& event);

    /// The report as it stands.
    RunReport& getReport() { return m_report; }
    const RunReport& getReport() const { return m_report; }

    /// Ends the run after `frames` frames: closes the record, completes the report (the autoplayer's
    /// stages, when there is one, the store's settings, the calls made to `audio` and to the host), saves
    /// the store and writes the report and the tree. Returns `exitCode`, or when that is ExitOk the code
    /// of the first of those that failed (each said in one line on stderr).
    int finish(int exitCode, std::int64_t frames, AutoplayRun* autoplay,
               const engine::RecordingAudioEngine& audio);

private:
    int closeRecord(int exitCode);
    int addAutoplay(int exitCode, AutoplayRun& autoplay);
    void completeReport(std::int64_t frames, const engine::RecordingAudioEngine& audio);
    int writeReport(int exitCode);
    int writeTree(int exitCode);

    const HostOptions& m_options;
    ScriptRecorder m_recorder;
    RunReport m_report;
};

}  // namespace desktop

#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace desktop {

/// Why the stage options cannot go together (`--watch` without `--stage`, `--stage` with a played
/// range); empty when they can.
[[nodiscard]] std::string stageFileConflict(const HostOptions& options);

/// `--stage FILE [--watch]`: the game screen straight on one map from anywhere on disk, played on a
/// throw-away store; with watching, the screen is built again whenever the file changes. Every load
/// prints what the stage check says (the optimal count, or each problem with its object id); a stage
/// with problems shows them instead of the board until a good save.
class StageFilePlay {
public:
    /// For the file as given on the command line; nothing happens before `prepare`.
    StageFilePlay(std::string file, bool isWatching);
    /// Puts the disk back under the game's files and removes the throw-away store.
    ~StageFilePlay();
    StageFilePlay(const StageFilePlay&) = delete;
    StageFilePlay& operator=(const StageFilePlay&) = delete;

    /// Makes the throw-away store and serves the file (and its hint and body files beside it) as the
    /// stage's own. Returns the one-line problem when the file cannot be read or the store made.
    [[nodiscard]] std::string prepare();
    /// The folder of the throw-away store (valid after `prepare`).
    [[nodiscard]] const std::string& dataDir() const { return m_dataDir; }
    /// The stage number the game plays it as: the number in the file's name, else 1.
    [[nodiscard]] int stage() const { return m_stage; }
    /// Loads the file and replaces the running screen with it (or with its problems).
    void start();
    /// Once a frame: looks for a changed file when watching, and paces a headless run to the clock so
    /// that edits meet it running. False once the process was asked to stop (SIGINT, SIGTERM).
    bool onFrame(bool isHeadless);

private:
    [[nodiscard]] std::string readFile() const;
    void load(const std::string& text);

    std::string m_file;
    bool m_isWatching = false;
    int m_stage = 1;
    std::string m_dataDir;
    std::string m_loaded;   // the text of the last load
    std::string m_pending;  // a changed text seen once; loaded when the next look finds it unchanged
    std::chrono::steady_clock::time_point m_nextLook;
    std::chrono::steady_clock::time_point m_nextFrame;
};

/// The lines `stagekit check` gives for a stage's text: "FILE: N moves ..." or "FILE: object ID: reason".
/// `problems` receives the problem lines alone (empty when the stage is good).
[[nodiscard]] std::vector<std::string> checkStageText(const std::string& file, const std::string& text,
                                                      std::vector<std::string>& problems);

}  // namespace desktop

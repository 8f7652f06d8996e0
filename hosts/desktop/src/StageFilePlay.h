#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace desktop {

/// Why the stage options cannot go together (`--watch` without `--stage`, `--stage` with a played
/// range); empty when they can.
[[nodiscard]] std::string stageFileConflict(const HostOptions& options);

/// What the watcher looks at before reading a file: whether it is there, its size and its time.
struct FileStamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};

    /// The stamp of `path` now (not existing when it cannot be looked at).
    [[nodiscard]] static FileStamp of(const std::string& path);
    bool operator==(const FileStamp& other) const {
        return exists == other.exists && size == other.size && time == other.time;
    }
};

/// `--stage FILE [--watch]`: the game screen straight on one map from anywhere on disk, played on a
/// throw-away store; with watching, the screen is built again whenever the file changes. Every load
/// prints what the stage check says (the optimal count and any hint warning, or each problem with its
/// object id); a stage with problems shows them instead of the board until a good save. The board comes
/// straight into play, without the help overlay, and the debug lines stay off stderr unless verbose.
class StageFilePlay {
public:
    /// For the file as given on the command line; nothing happens before `prepare`.
    StageFilePlay(std::string file, bool isWatching, bool isVerbose = false);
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
    void loadStamped(const FileStamp& stamp);
    void load(const std::string& text);
    void show(const std::vector<std::string>& problems);

    std::string m_file;
    std::string m_path;  // the file's absolute path
    bool m_isWatching = false;
    bool m_isVerbose = false;
    int m_stage = 1;
    std::string m_dataDir;
    FileStamp m_loadedStamp;
    std::optional<FileStamp> m_pendingStamp;  // a change seen once; loaded when the next look agrees
    std::optional<std::size_t> m_loadedHash;  // the text of the last load, hashed (the text is not kept)
    std::chrono::steady_clock::time_point m_nextLook;
    std::chrono::steady_clock::time_point m_nextFrame;
};

/// The lines `stagekit check` gives for a stage's text: "FILE: N moves ..." (then a warning when the hint
/// beside FILE is missing or stale) or "FILE: object ID: reason".
/// `problems` receives the problem lines alone (empty when the stage is good).
[[nodiscard]] std::vector<std::string> checkStageText(const std::string& file, const std::string& text,
                                                      std::vector<std::string>& problems);

}  // namespace desktop

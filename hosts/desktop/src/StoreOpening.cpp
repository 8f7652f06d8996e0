/*
 * Chooses and opens the settings store for a run, and keeps the run's outputs off that store's
 * files. Each step that fails prints one line and returns its own kind of exit code, so later
 * steps can count on the earlier ones. Both functions fall back from the given data folder to the
 * default one.
 */
#include "StoreOpening.h"

#include <csignal>
#include <string>
#include <utility>

#include "AutoplayRun.h"
#include "ExitCode.h"
#include "HostMessages.h"
#include "HostPaths.h"
#include "SceneShots.h"
#include "StageFilePlay.h"
#include "StoreFiles.h"
#include "engine/io/KeyValueStore.h"

namespace desktop {
namespace {

// Called last by openStore, once the store has opened. Without the autoplay option there is
// nothing to check.
int checkAutoplayStore(const HostOptions& options) {
    if (!options.autoplay) {
        return ExitOk;
    }
    const std::string problem = AutoplayRun::checkStore(*options.autoplay);
    if (problem.empty()) {
        return ExitOk;
    }
    printProblem("--autoplay: " + problem);
    return ExitStageLocked;
}

}  // namespace

int refuseOutputsOntoStore(const HostOptions& options, const std::vector<ScriptEvent>& events) {
    // An empty folder is let through here because openStore reports it as a data folder problem.
    const std::string storeFolder = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    if (!options.stageFile.empty() || storeFolder.empty()) {
        return ExitOk;
    }
    // Options left out stay in the list as empty paths, which isStoreFile answers with false.
    std::vector<std::pair<std::string, std::string>> outputs = {
        {"record file", options.recordFile}, {"report", options.reportFile}, {"tree file", options.treeFile}};
    // Each screenshot is checked under the path built from the shots folder and the event's file
    // name.
    for (const ScriptEvent& event : events) {
        if (event.type == ScriptEventType::Shot) {
            outputs.emplace_back("screenshot", shotPath(options.shotsDir, event.file));
        }
    }
    for (const auto& [what, file] : outputs) {
        if (isStoreFile(file, storeFolder)) {
            printProblem(what + " '" + file + "' is a file of the settings store in '" + storeFolder +
                         "': it would overwrite the saved progress");
            return ExitOutputFailed;
        }
    }
    return ExitOk;
}

int openStore(const HostOptions& options, std::unique_ptr<StageFilePlay>& stagePlay) {
    // Under a file-size limit a write past it must fail (EFBIG) as a failed save, not end the game.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!options.stageFile.empty()) {
        // The caller's pointer is filled before prepare runs, so even after a failure the caller
        // holds the object whose destructor clears up.
        stagePlay = std::make_unique<StageFilePlay>(options.stageFile, options.isWatch, options.isVerbose);
        if (const std::string problem = stagePlay->prepare(); !problem.empty()) {
            printProblem(problem);
            return ExitUsage;
        }
    }
    // The stage play's own folder wins even when a data folder was given; the default comes last.
    const std::string dataDir = stagePlay                 ? stagePlay->dataDir()
                                : options.dataDir.empty() ? defaultDataDir()
                                                          : options.dataDir;
    if (dataDir.empty()) {
        printProblem(
            "no data folder: HOME is not an absolute path and XDG_DATA_HOME is not set to one (give one "
            "with --data-dir DIR)");
        return ExitDataDir;
    }
    // Asked before opening, so that a known problem gets its own wording instead of the general
    // message below.
    if (const std::string problem = engine::KeyValueStore::folderProblem(dataDir); !problem.empty()) {
        printProblem("data folder '" + dataDir + "': " + problem);
        return ExitDataDir;
    }
    if (!engine::KeyValueStore::openInstance(dataDir)) {
        printProblem("data folder '" + dataDir + "' cannot be created or written");
        return ExitDataDir;
    }
    return checkAutoplayStore(options);
}

}  // namespace desktop

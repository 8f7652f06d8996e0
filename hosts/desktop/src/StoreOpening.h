#pragma once

#include <memory>
#include <vector>

#include "CommandLine.h"
#include "InputScript.h"

namespace desktop {

class StageFilePlay;

/// Refuses a run whose outputs (record file, report, tree file, the screenshots of `events`) would write
/// over the settings store's own files; the throw-away store of `--stage` is nobody's progress. Returns
/// the process exit code: ExitOk, or ExitOutputFailed after one line on stderr.
int refuseOutputsOntoStore(const HostOptions& options, const std::vector<ScriptEvent>& events);

/// Opens the settings store the run plays on: the throw-away one of `--stage` (its play goes into
/// `stagePlay`, which must outlive the open store), else the data folder's; with `--autoplay`, checks that
/// its first stage is open. Returns the process exit code; a problem is one line on stderr.
int openStore(const HostOptions& options, std::unique_ptr<StageFilePlay>& stagePlay);

}  // namespace desktop

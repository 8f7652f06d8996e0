#pragma once

namespace desktop {

/// Process exit codes of `zentrova`; scripts tell failures apart by them.
enum ExitCode : int {
    ExitOk = 0,              ///< clean run
    ExitCheckFailed = 1,     ///< `--check-assets` found problems
    ExitUsage = 2,           ///< unknown flag or malformed value
    ExitMissingAssets = 3,   ///< the asset folder does not exist
    ExitBadScript = 4,       ///< the input script could not be read or parsed
    ExitRendererFailed = 5,  ///< no renderer could be created, or a screenshot could not be written
    ExitDataDir = 6,         ///< the settings folder cannot be created, or there is none (no absolute home)
    ExitStageLocked = 7,     ///< `--autoplay`'s first stage is not open on the store
    ExitAutoplayFailed =
        8,  ///< `--autoplay` could not clear a stage, got stuck on a screen or was stopped early
    /// `--autoplay` ended with progress that the settings file does not have (it could not be saved)
    ExitProgressNotSaved = 9,
    /// an output cannot be written: the shots folder cannot be made, or the record file, the report or
    /// the tree file cannot be written, or an output is one of the settings store's own files
    ExitOutputFailed = 10,
};

}  // namespace desktop

#pragma once

#include <memory>
#include <string>

#include "engine/io/FileSystem.h"

namespace desktop {

/// The files the game reads, with one stage taken from anywhere on disk: the stage file of `stage`
/// ("stage_042.tmx", wherever the search finds it) is `stageFile`, and its hint file is only the one
/// beside it (never the installed stage's). The body files, and whatever the map names relative to
/// itself (tilesets, their images), are taken from the stage file's folder when they are there, else
/// from `files` as usual.
class StageFileSystem : public engine::FileSystem {
public:
    /// Serves `stageFile` (an absolute path) as stage `stage`; everything else comes from `files`.
    /// `assetFolder` is the folder the game finds the stage in: paths below it are looked for beside
    /// the stage file first, as the map's own references are.
    StageFileSystem(std::shared_ptr<const engine::FileSystem> files, std::string stageFile, int stage,
                    std::string assetFolder = {});

    bool isFile(const std::string& path) const override;
    std::optional<engine::FileBytes> read(const std::string& path) const override;
    bool holds(const std::string& path, const engine::FileBytes& bytes) const override;
    std::optional<std::uint64_t> sizeOf(const std::string& path) const override;

    /// The path actually read for `path`: the stage file, a file beside it, or `path` itself.
    [[nodiscard]] std::string redirect(const std::string& path) const;
    /// The hint file looked for beside the stage file: "hint_" and the stage file's name.
    [[nodiscard]] std::string hintFileBeside() const;

private:
    std::shared_ptr<const engine::FileSystem> m_files;
    std::string m_stageFile;
    std::string m_folder;
    std::string m_assetFolder;
    std::string m_stageName;
    std::string m_hintName;
};

/// The number in a stage file's name ("stage_042.tmx" is 42, "ramp-7b.tmx" 7: the last digits), or 0
/// when there is none.
[[nodiscard]] int stageNumberInFileName(const std::string& path);

}  // namespace desktop

/*
 * Puts one stage file from anywhere on disk under the name the game asks for, together with the
 * files beside it. The queries for presence, contents, comparison and size all send their path
 * through redirect and pass the result to the wrapped file system, so they agree on which file a
 * path means. The names to match are worked out once, in the constructor.
 */
#include "StageFileSystem.h"

#include <filesystem>

#include "Game/Layers/GameLayer.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// The size test comes first because the subtraction would wrap round for a text shorter than the
// ending.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// The folder is taken from the member, not the parameter, which has been moved from by then. This
// relies on the declaration order in the class, as does building the hint name from the stage
// name.
StageFileSystem::StageFileSystem(std::shared_ptr<const engine::FileSystem> files, std::string stageFile,
                                 int stage, std::string assetFolder)
    : m_files(std::move(files)),
      m_stageFile(std::move(stageFile)),
      m_folder(fs::path(m_stageFile).parent_path().string()),
      m_assetFolder(std::move(assetFolder)),
      m_stageName(GameLayer::stageFileName(stage)),
      m_hintName("hint_" + m_stageName) {}

std::string StageFileSystem::hintFileBeside() const {
    return (fs::path(m_folder) / ("hint_" + fs::path(m_stageFile).filename().string())).string();
}

std::string StageFileSystem::redirect(const std::string& path) const {
    const std::string name = fs::path(path).filename().string();
    // Only the file name counts here, whatever folder was asked for. The result is returned
    // without looking whether it exists, so a missing file stays missing and no installed one
    // takes its place.
    if (name == m_stageName) {
        return m_stageFile;
    }
    if (name == m_hintName) {
        // Another stage's hint would show a solution of a different board.
        return hintFileBeside();
    }
    std::string beside;
    // With an asset folder "res/stages", "res/stages/tiles/a.png" becomes "tiles/a.png" and is
    // looked for beside the stage file. "res/fonts/b.fnt" becomes "../fonts/b.fnt", whose leading
    // ".." shows that it lies outside.
    const fs::path below = fs::path(path).lexically_relative(m_assetFolder);
    if (!m_assetFolder.empty() && !below.empty() && *below.begin() != "..") {
        beside = (fs::path(m_folder) / below).string();
    } else if (endsWith(name, "_body.plist")) {
        beside = (fs::path(m_folder) / name).string();
    }
    return !beside.empty() && m_files->isFile(beside) ? beside : path;
}

bool StageFileSystem::isFile(const std::string& path) const {
    return m_files->isFile(redirect(path));
}

std::optional<engine::FileBytes> StageFileSystem::read(const std::string& path) const {
    return m_files->read(redirect(path));
}

bool StageFileSystem::holds(const std::string& path, const engine::FileBytes& bytes) const {
    return m_files->holds(redirect(path), bytes);
}

std::optional<std::uint64_t> StageFileSystem::sizeOf(const std::string& path) const {
    return m_files->sizeOf(redirect(path));
}

int stageNumberInFileName(const std::string& path) {
    const std::string stem = fs::path(path).stem().string();
    const auto last = stem.find_last_of("0123456789");
    if (last == std::string::npos) {
        return 0;
    }
    // For "level12_v3" the search back from the 3 stops at the v, giving 3. A stem of digits alone
    // has nothing before them and starts at 0.
    const auto before = stem.find_last_not_of("0123456789", last);
    const std::size_t first = before == std::string::npos ? 0 : before + 1;
    const std::string digits = stem.substr(first, last + 1 - first);
    // At most six digits reach stoi, which keeps the value within an int; longer runs count as no
    // number.
    return digits.size() > 6 ? 0 : std::stoi(digits);
}

}  // namespace desktop

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Where `FileUtils` gets its bytes from. The default reads the disk; tests and fuzzers install a
/// `MemoryFileSystem` so that loaders run on files that exist only in memory.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    /// True when `path` (absolute, normalised) names a regular file.
    virtual bool isFile(const std::string& path) const = 0;
    /// The whole file, or nothing when it cannot be read.
    virtual std::optional<std::vector<std::uint8_t>> read(const std::string& path) const = 0;
    /// True when the file at `path` can be read and holds exactly `bytes` (what a loader that keeps
    /// a file's parse asks before reusing it). Reads the whole file; file systems may do it cheaper.
    virtual bool holds(const std::string& path, const std::vector<std::uint8_t>& bytes) const;
};

/// The process's real file system.
class DiskFileSystem : public FileSystem {
public:
    bool isFile(const std::string& path) const override;
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) const override;
    /// Compares the file piece by piece as it is read, without a buffer of its size.
    bool holds(const std::string& path, const std::vector<std::uint8_t>& bytes) const override;
};

/// Files held in memory under absolute paths ("/assets/images/a.png").
class MemoryFileSystem : public FileSystem {
public:
    /// Adds or replaces the file at `path`.
    void addFile(const std::string& path, std::vector<std::uint8_t> bytes);
    /// Adds or replaces the file at `path` with the bytes of `text`.
    void addFile(const std::string& path, const std::string& text);
    /// Forgets the file at `path` (nothing happens when there is none).
    void removeFile(const std::string& path);

    bool isFile(const std::string& path) const override;
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) const override;

private:
    std::map<std::string, std::vector<std::uint8_t>> m_files;
};

}  // namespace engine

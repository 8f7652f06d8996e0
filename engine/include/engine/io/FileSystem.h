#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/LoadResult.h"

namespace engine {

/// An allocator that leaves the elements of a resize without a value uninitialised: a buffer sized for
/// a read is overwritten by the read at once, and zeroing it first would touch every byte twice.
template <typename T>
class UninitialisedAllocator : public std::allocator<T> {
public:
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    template <typename U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

/// The bytes of a file. A resize leaves new bytes uninitialised: write them before reading them.
using FileBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

/// Where `FileUtils` gets its bytes from. The default reads the disk; tests and fuzzers install a
/// `MemoryFileSystem` so that loaders run on files that exist only in memory.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    /// True when `path` (absolute, normalised) names a regular file.
    virtual bool isFile(const std::string& path) const = 0;
    /// The whole file, or nothing when it cannot be read.
    virtual std::optional<FileBytes> read(const std::string& path) const = 0;
    /// True when the file at `path` can be read and holds exactly `bytes` (what a loader that keeps
    /// a file's parse asks before reusing it). Reads the whole file; file systems may do it cheaper.
    virtual bool holds(const std::string& path, const FileBytes& bytes) const;
    /// The size of the file at `path` in bytes, or nothing when it cannot be read. Reads the whole file;
    /// file systems may do it cheaper.
    virtual std::optional<std::uint64_t> sizeOf(const std::string& path) const;
};

/// The file at `path` when it holds at most `limit` bytes; otherwise the reason, naming it `shownName`
/// (unreadable, or its size against the limit), so that an oversized file is refused before it is read.
LoadResult<FileBytes> readAtMost(const FileSystem& files, const std::string& path, std::uint64_t limit,
                                 const std::string& shownName);

/// The process's real file system.
class DiskFileSystem : public FileSystem {
public:
    bool isFile(const std::string& path) const override;
    std::optional<FileBytes> read(const std::string& path) const override;
    /// Compares the file piece by piece as it is read, without a buffer of its size.
    bool holds(const std::string& path, const FileBytes& bytes) const override;
    std::optional<std::uint64_t> sizeOf(const std::string& path) const override;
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
    std::optional<FileBytes> read(const std::string& path) const override;
    std::optional<std::uint64_t> sizeOf(const std::string& path) const override;

private:
    std::map<std::string, std::vector<std::uint8_t>> m_files;
};

}  // namespace engine

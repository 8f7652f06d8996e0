/*
 * Serves whole files by path, either from disk through POSIX calls or from a map in memory. The
 * base class answers holds() and sizeOf() by reading the file; the disk version overrides both and
 * the memory version overrides sizeOf() to avoid that copy. readAtMost() works on either through
 * sizeOf() and read(), and a file that read() cannot deliver comes back as an empty optional.
 */
#include "engine/io/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool FileSystem::holds(const std::string& path, const FileBytes& bytes) const {
    const auto data = read(path);
    return data && *data == bytes;
}

std::optional<std::uint64_t> FileSystem::sizeOf(const std::string& path) const {
    const auto data = read(path);
    return data ? std::optional<std::uint64_t>(data->size()) : std::nullopt;
}

// Measures first so that an oversized file is refused before its bytes are loaded. A size equal to
// the limit passes; shownName serves the messages only.
LoadResult<FileBytes> readAtMost(const FileSystem& files, const std::string& path, std::uint64_t limit,
                                 const std::string& shownName) {
    const auto size = files.sizeOf(path);
    if (size && *size > limit) {
        return LoadResult<FileBytes>::failure(shownName + ": " + std::to_string(*size) +
                                              " bytes, more than the limit of " + std::to_string(limit));
    }
    auto data = size ? files.read(path) : std::nullopt;
    if (!data) {
        return LoadResult<FileBytes>::failure(shownName + ": file not found or unreadable");
    }
    // The file may have grown since it was measured.
    if (data->size() > limit) {
        return LoadResult<FileBytes>::failure(shownName + ": more than the limit of " +
                                              std::to_string(limit) + " bytes");
    }
    return LoadResult<FileBytes>::success(std::move(*data));
}

bool DiskFileSystem::isFile(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<FileBytes> DiskFileSystem::read(const std::string& path) const {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the check holds for the very file being read even
    // if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Whole reads into a buffer of the file's size and one byte more, so that the end shows without
    // another allocation; a file that grows meanwhile is still read to its end.
    FileBytes bytes(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        // Full before the end was seen means the file grew. Without the extra room the next read
        // would ask for zero bytes, get 0 and look like the end. A steady 10-byte file has an
        // 11-byte buffer and does not come here.
        if (filled == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        // A signal interrupted the call before any data came; it is not a failure.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return bytes;
}

std::optional<std::uint64_t> DiskFileSystem::sizeOf(const std::string& path) const {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

bool DiskFileSystem::holds(const std::string& path, const FileBytes& bytes) const {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // Read to the end whatever the size said, as read() does; a piece that differs or runs past the
    // bytes ends the comparison.
    std::uint8_t piece[4096];
    std::size_t compared = 0;
    while (same) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // End of file is a match only if the expected bytes are used up too; a read error is
            // no match.
            same = got == 0 && compared == bytes.size();
            break;
        }
        const auto length = static_cast<std::size_t>(got);
        // The length test comes first, to keep memcmp within bytes. With 5000 expected, the pieces
        // may be 4096 and 904; a second piece of 905 ends it as different.
        same = length <= bytes.size() - compared && std::memcmp(piece, bytes.data() + compared, length) == 0;
        compared += length;
    }
    ::close(fd);
    return same;
}

void MemoryFileSystem::addFile(const std::string& path, std::vector<std::uint8_t> bytes) {
    // Replaces a file already stored there; the path must later be given in the same spelling.
    m_files[path] = std::move(bytes);
}

void MemoryFileSystem::addFile(const std::string& path, const std::string& text) {
    m_files[path] = std::vector<std::uint8_t>(text.begin(), text.end());
}

void MemoryFileSystem::removeFile(const std::string& path) {
    m_files.erase(path);
}

bool MemoryFileSystem::isFile(const std::string& path) const {
    return m_files.count(path) != 0;
}

std::optional<std::uint64_t> MemoryFileSystem::sizeOf(const std::string& path) const {
    const auto it = m_files.find(path);
    return it == m_files.end() ? std::nullopt : std::optional<std::uint64_t>(it->second.size());
}

std::optional<FileBytes> MemoryFileSystem::read(const std::string& path) const {
    const auto it = m_files.find(path);
    if (it == m_files.end()) {
        return std::nullopt;
    }
    return FileBytes(it->second.begin(), it->second.end());
}

}  // namespace engine

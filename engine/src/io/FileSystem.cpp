#include "engine/io/FileSystem.h"

#include <sys/stat.h>
#include <fstream>
#include <iterator>

namespace engine {

bool DiskFileSystem::isFile(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::vector<std::uint8_t>> DiskFileSystem::read(const std::string& path) const {
    if (!isFile(path)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

void MemoryFileSystem::addFile(const std::string& path, std::vector<std::uint8_t> bytes) {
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

std::optional<std::vector<std::uint8_t>> MemoryFileSystem::read(const std::string& path) const {
    const auto it = m_files.find(path);
    if (it == m_files.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace engine

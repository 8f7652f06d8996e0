#include "engine/io/DecodeAhead.h"

#include "PngCodec.h"
#include "engine/io/FileSystem.h"
#include "engine/io/FileUtils.h"

#include <chrono>
#include <future>
#include <map>
#include <utility>

namespace engine {

namespace {

// The worker's result; it shares nothing with the main thread but its bytes, handed over by the future.
struct Decoded {
    png::Header header;
    std::vector<std::uint8_t> rgba;
};

std::map<std::string, std::future<Decoded>>& requests() {
    static std::map<std::string, std::future<Decoded>> pending;
    return pending;
}

// The pixels' memory comes from the main thread, which frees it: a worker's own allocations would
// stay in its allocator arena.
bool& isEnabled() {
    static bool enabled = true;
    return enabled;
}

Decoded decode(FileBytes bytes, std::vector<std::uint8_t> rgba) {
    Decoded decoded;
    decoded.rgba = std::move(rgba);
    decoded.header = png::decodeRgbaInto(bytes.data(), bytes.size(), decoded.rgba);
    return decoded;
}

}  // namespace

void DecodeAhead::setEnabled(bool enabled) {
    isEnabled() = enabled;
}

bool DecodeAhead::request(const std::string& fullPath) {
    if (!isEnabled()) {
        return false;
    }
    auto& pending = requests();
    if (pending.count(fullPath) != 0) {
        return true;
    }
    std::optional<FileBytes> bytes = FileUtils::getInstance().getFileSystem().read(fullPath);
    if (!bytes) {
        return false;
    }
    const png::Header header = png::readHeader(bytes->data(), bytes->size());
    std::vector<std::uint8_t> rgba;
    if (header.ok) {
        rgba.resize(static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height) * 4u);
    }
    pending.emplace(fullPath, std::async(std::launch::async, decode, std::move(*bytes), std::move(rgba)));
    return true;
}

std::optional<DecodeAhead::Pixels> DecodeAhead::take(const std::string& fullPath) {
    auto& pending = requests();
    const auto found = pending.find(fullPath);
    if (found == pending.end()) {
        return std::nullopt;
    }
    Decoded decoded = found->second.get();
    pending.erase(found);
    if (!decoded.header.ok) {
        return std::nullopt;
    }
    return Pixels{decoded.header.width, decoded.header.height, std::move(decoded.rgba)};
}

std::vector<std::string> DecodeAhead::finished() {
    std::vector<std::string> paths;
    for (const auto& [path, decoded] : requests()) {
        if (decoded.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            paths.push_back(path);
        }
    }
    return paths;
}

bool DecodeAhead::isRequested(const std::string& fullPath) {
    return requests().count(fullPath) != 0;
}

void DecodeAhead::finishAll() {
    for (auto& [path, decoded] : requests()) {
        decoded.wait();
    }
}

void DecodeAhead::clear() {
    requests().clear();
}

}  // namespace engine

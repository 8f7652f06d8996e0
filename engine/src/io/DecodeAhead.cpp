#include "engine/io/DecodeAhead.h"

#include "PngCodec.h"
#include "engine/io/FileSystem.h"
#include "engine/io/FileUtils.h"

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

Decoded decode(FileBytes bytes) {
    Decoded decoded;
    decoded.header = png::decodeRgba(bytes.data(), bytes.size(), decoded.rgba);
    return decoded;
}

}  // namespace

bool DecodeAhead::request(const std::string& fullPath) {
    auto& pending = requests();
    if (pending.count(fullPath) != 0) {
        return true;
    }
    std::optional<FileBytes> bytes = FileUtils::getInstance().getFileSystem().read(fullPath);
    if (!bytes) {
        return false;
    }
    pending.emplace(fullPath, std::async(std::launch::async, decode, std::move(*bytes)));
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

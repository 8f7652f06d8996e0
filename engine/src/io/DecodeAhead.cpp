/*
 * Decodes PNG files on worker threads ahead of their use, with one request kept per full path.
 * request() reads the file and its header on the calling thread; without a target the decode
 * starts at once, otherwise it waits for startWaiting(), where the target may lend memory for the
 * pixels. Lent results are collected with takeInPlace(), others with take(). The request map has
 * no lock, so these calls belong on one thread; workers touch only what start() hands them.
 */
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
    std::vector<std::uint8_t> rgba;  // empty when decoded into lent memory
};

struct Request {
    FileBytes bytes;  // kept while the request waits for the target's memory
    png::Header header;
    std::future<Decoded> decoded;  // valid once started
    bool isLent = false;
};

std::map<std::string, Request>& requests() {
    static std::map<std::string, Request> pending;
    return pending;
}

bool& isEnabled() {
    static bool enabled = true;
    return enabled;
}

DecodeAheadTarget*& target() {
    static DecodeAheadTarget* current = nullptr;
    return current;
}

Decoded decodeOwn(FileBytes bytes, std::vector<std::uint8_t> rgba) {
    Decoded decoded;
    decoded.rgba = std::move(rgba);
    decoded.header = png::decodeRgbaInto(bytes.data(), bytes.size(), decoded.rgba);
    return decoded;
}

// The lent memory must stay valid until the future is ready, as the worker writes straight into
// it.
Decoded decodeLent(FileBytes bytes, std::uint8_t* lent, std::size_t size) {
    return Decoded{png::decodeRgbaInto(bytes.data(), bytes.size(), lent, size), {}};
}

std::size_t byteCount(const png::Header& header) {
    return static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height) * 4u;
}

// The pixels' memory comes from the main thread, which frees it: a worker's own allocations would
// stay in its allocator arena.
void start(const std::string& path, Request& request, DecodeAheadTarget* lender) {
    // No lender, a bad header or a null from lend() all lead to memory allocated here instead.
    std::uint8_t* lent = lender && request.header.ok
                             ? lender->lend(path, request.header.width, request.header.height)
                             : nullptr;
    request.isLent = lent != nullptr;
    if (lent) {
        request.decoded = std::async(std::launch::async, decodeLent, std::move(request.bytes), lent,
                                     byteCount(request.header));
        return;
    }
    std::vector<std::uint8_t> rgba(request.header.ok ? byteCount(request.header) : 0);
    request.decoded = std::async(std::launch::async, decodeOwn, std::move(request.bytes), std::move(rgba));
}

}  // namespace

void DecodeAhead::setEnabled(bool enabled) {
    isEnabled() = enabled;
}

void DecodeAhead::setTarget(DecodeAheadTarget* newTarget) {
    target() = newTarget;
}

DecodeAheadTarget* DecodeAhead::getTarget() {
    return target();
}

void DecodeAhead::startWaiting() {
    for (auto& [path, request] : requests()) {
        if (!request.decoded.valid()) {
            start(path, request, target());
        }
    }
}

bool DecodeAhead::request(const std::string& fullPath) {
    if (!isEnabled()) {
        return false;
    }
    auto& pending = requests();
    const auto found = pending.find(fullPath);
    if (found != pending.end()) {
        // One left waiting by a target that went starts now if no target is there to lend.
        if (!found->second.decoded.valid() && !target()) {
            start(fullPath, found->second, nullptr);
        }
        return true;
    }
    std::optional<FileBytes> bytes = FileUtils::getInstance().getFileSystem().read(fullPath);
    if (!bytes) {
        return false;
    }
    // Added only after the read has worked, so a failed read leaves no entry behind. A bad header
    // still gets one, and shows up when the result is taken.
    Request& request = pending[fullPath];
    request.header = png::readHeader(bytes->data(), bytes->size());
    request.bytes = std::move(*bytes);
    if (!target()) {
        start(fullPath, request, nullptr);
    }
    return true;
}

std::optional<DecodeAhead::Pixels> DecodeAhead::take(const std::string& fullPath) {
    auto& pending = requests();
    const auto found = pending.find(fullPath);
    // A lent request stays in the map for takeInPlace().
    if (found == pending.end() || found->second.isLent) {
        return std::nullopt;
    }
    // Never started, so there is nothing to wait for: the entry is dropped and the caller gets no
    // pixels.
    if (!found->second.decoded.valid()) {
        pending.erase(found);
        return std::nullopt;
    }
    Decoded decoded = found->second.decoded.get();
    pending.erase(found);
    if (!decoded.header.ok) {
        return std::nullopt;
    }
    return Pixels{decoded.header.width, decoded.header.height, std::move(decoded.rgba)};
}

bool DecodeAhead::takeInPlace(const std::string& fullPath) {
    auto& pending = requests();
    const auto found = pending.find(fullPath);
    if (found == pending.end() || !found->second.isLent) {
        return false;
    }
    // Waits for the worker, so it no longer writes to the lent memory on return. False can mean a
    // failed decode, which removes the entry, or a request that was not lent, which leaves it.
    const bool isDecoded = found->second.decoded.get().header.ok;
    pending.erase(found);
    return isDecoded;
}

std::vector<std::string> DecodeAhead::finished() {
    std::vector<std::string> paths;
    for (const auto& [path, request] : requests()) {
        // A zero wait only polls; the valid() test must come first, since waiting on a future
        // without state is undefined.
        if (request.decoded.valid() &&
            request.decoded.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            paths.push_back(path);
        }
    }
    return paths;
}

bool DecodeAhead::isRequested(const std::string& fullPath) {
    return requests().count(fullPath) != 0;
}

void DecodeAhead::finishAll() {
    // Waits without collecting; requests not yet started are passed over.
    for (auto& [path, request] : requests()) {
        if (request.decoded.valid()) {
            request.decoded.wait();
        }
    }
}

void DecodeAhead::clear() {
    // A future from std::async blocks in its destructor until its worker ends, so this can take
    // time, but no worker writes to lent memory afterwards.
    requests().clear();
}

}  // namespace engine

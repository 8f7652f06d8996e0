/*
 * Decodes PNG images on worker threads before they are needed. A request reads the file and checks
 * its header on the calling thread, sets the pixel memory aside and starts one thread for the
 * decode; taking the image waits for that thread and hands the pixels over once. Methods that go
 * through isOnOwnThread refuse, with a log line, any thread but the one that built the object,
 * which is why the map of requests has no lock.
 */
#include "engine/io/DecodeAhead.h"

#include "PngCodec.h"
#include "engine/base/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ReadLimits.h"

#include <chrono>
#include <future>
#include <system_error>
#include <utility>

namespace engine {

namespace {

DecodeAhead*& currentSlot() {
    static DecodeAhead* instance = nullptr;
    return instance;
}

// The worker's result; it shares nothing with the main thread but its bytes, handed over by the future.
struct Decoded {
    png::Header header;
    std::vector<std::uint8_t> rgba;
};

std::thread startStdThread(std::function<void()> decode) {
    return std::thread(std::move(decode));
}

}  // namespace

struct DecodeAhead::Request {
    std::future<Decoded> decoded;
    std::thread worker;  // not joinable when the decode ran on the main thread

    // Waits for the decode and the worker's end.
    void finish() {
        // May be called again for the same request: waiting leaves the result in the future, and a
        // joined worker is no longer joinable.
        decoded.wait();
        if (worker.joinable()) {
            worker.join();
        }
    }
};

DecodeAhead::DecodeAhead() : DecodeAhead(startStdThread) {}

DecodeAhead::DecodeAhead(StartThread startThread)
    : m_startThread(std::move(startThread)), m_ownThread(std::this_thread::get_id()) {
    // The first object alive becomes the current one. Another built meanwhile works through its
    // own reference but is not returned by current.
    if (!currentSlot()) {
        currentSlot() = this;
    }
}

DecodeAhead::~DecodeAhead() {
    for (auto& [path, request] : m_requests) {
        // Destroying a std::thread that is still joinable ends the program, so each worker is
        // joined before the map goes.
        request->finish();
    }
    if (currentSlot() == this) {
        currentSlot() = nullptr;
    }
}

DecodeAhead* DecodeAhead::current() {
    return currentSlot();
}

bool DecodeAhead::isOnOwnThread(const char* what) const {
    if (std::this_thread::get_id() == m_ownThread) {
        return true;
    }
    logPrint(LogPriority::Error, "DecodeAhead", "%s refused: called from a thread other than the main one",
             what);
    return false;
}

void DecodeAhead::setEnabled(bool isEnabled) {
    if (isOnOwnThread("setEnabled")) {
        m_isEnabled = isEnabled;
    }
}

// True means that a decode for this path is pending or done and take can be called. On false
// nothing was stored, and the caller has to load the image in the usual way.
bool DecodeAhead::request(const std::string& fullPath) {
    if (!isOnOwnThread("request") || !m_isEnabled) {
        return false;
    }
    // A second request for a path shares the first one's decode instead of reading the file again.
    if (m_requests.count(fullPath) != 0) {
        return true;
    }
    // The same limits as the texture's own read: one line comes from the texture when it is drawn.
    LoadResult<FileBytes> read =
        readAtMost(FileUtils::getInstance().getFileSystem(), fullPath, limits::kImageFileBytes, fullPath);
    if (!read) {
        return false;
    }
    FileBytes bytes = std::move(read.value());
    const png::Header header = png::readHeader(bytes.data(), bytes.size());
    if (!header.ok || !limits::isWithinImagePixels(header.width, header.height)) {
        return false;
    }
    // The pixels' memory comes from the main thread, which frees it: a worker's own allocations would
    // stay in its allocator arena.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(header.width) *
                                   static_cast<std::size_t>(header.height) * 4u);
    // A packaged_task can only be moved, while the std::function given to the thread starter must
    // be copyable, so the task is held by a shared pointer. That also keeps it at hand for the
    // catch block.
    auto task = std::make_shared<std::packaged_task<Decoded()>>(
        [bytes = std::move(bytes), rgba = std::move(rgba)]() mutable {
            Decoded decoded;
            decoded.rgba = std::move(rgba);
            decoded.header = png::decodeRgbaInto(bytes.data(), bytes.size(), decoded.rgba);
            return decoded;
        });
    auto pending = std::make_unique<Request>();
    pending->decoded = task->get_future();
    try {
        // If no thread can be started, the task runs right here. The future is filled all the same
        // and worker stays not joinable, so take and finish need no special case.
        pending->worker = m_startThread([task] { (*task)(); });
    } catch (const std::system_error& error) {
        logPrint(LogPriority::Warn, "DecodeAhead", "no worker thread (%s): decoding on this one",
                 error.what());
        (*task)();
    }
    m_requests.emplace(fullPath, std::move(pending));
    return true;
}

// Blocks until the decode is done. The entry is removed either way, so a second take of the path
// gives nothing, and a failed decode looks the same as a path never requested.
std::optional<DecodeAhead::Pixels> DecodeAhead::take(const std::string& fullPath) {
    if (!isOnOwnThread("take")) {
        return std::nullopt;
    }
    const auto found = m_requests.find(fullPath);
    if (found == m_requests.end()) {
        return std::nullopt;
    }
    found->second->finish();
    Decoded decoded = found->second->decoded.get();
    m_requests.erase(found);
    if (!decoded.header.ok) {
        return std::nullopt;
    }
    return Pixels{decoded.header.width, decoded.header.height, std::move(decoded.rgba)};
}

std::vector<std::string> DecodeAhead::finished() const {
    std::vector<std::string> paths;
    if (!isOnOwnThread("finished")) {
        return paths;
    }
    for (const auto& [path, request] : m_requests) {
        // A wait of zero seconds only polls, so this does not hold up the caller. The worker may
        // still be about to end, which finish takes care of.
        if (request->decoded.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            paths.push_back(path);
        }
    }
    return paths;
}

bool DecodeAhead::isRequested(const std::string& fullPath) const {
    return isOnOwnThread("isRequested") && m_requests.count(fullPath) != 0;
}

void DecodeAhead::finishAll() {
    if (!isOnOwnThread("finishAll")) {
        return;
    }
    // The entries stay in the map with their results, ready for take.
    for (auto& [path, request] : m_requests) {
        request->finish();
    }
}

void DecodeAhead::clear() {
    if (!isOnOwnThread("clear")) {
        return;
    }
    // The workers must be joined before their thread objects are destroyed by the line below.
    finishAll();
    m_requests.clear();
}

}  // namespace engine

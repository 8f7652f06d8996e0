#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

/// Decodes picture files on worker threads before a screen draws them, so that the frame in which the
/// screen opens does not stall on the decode. The file is read on the main thread, within the image
/// limits of `ReadLimits.h`, and only its bytes go to the worker; the pixels wait until a texture of that
/// file first asks for them (`Texture::pixels`) or a renderer uploads them ahead, which takes them
/// instead of decoding. When no thread can be started the picture is decoded on the calling thread.
///
/// One instance, owned by the director, which makes it on the main thread; `current()` reaches it. It is
/// used from that thread only: a call from any other is refused with one log line.
class DecodeAhead {
public:
    /// Starts a worker thread running `decode`; throws `std::system_error` when no thread can be made, as
    /// `std::thread` does (the decode then runs on the calling thread). Tests replace it to make it fail.
    using StartThread = std::function<std::thread(std::function<void()> decode)>;

    DecodeAhead();
    explicit DecodeAhead(StartThread startThread);
    /// Waits for the workers still running.
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    /// The first made of the instances alive (the director's, in the game), or null when there is none.
    static DecodeAhead* current();

    /// Turns requests on or off (on at start). A host that draws only now and then (headless) turns them
    /// off: a decode nobody takes would hold its pixels for the rest of the run.
    void setEnabled(bool isEnabled);
    /// Starts decoding the picture at `fullPath` unless it is already requested; false (nothing started)
    /// when requests are off, or the file cannot be read, is not a PNG or is past the image limits (its
    /// texture says why when it is drawn).
    bool request(const std::string& fullPath);
    /// The decoded RGBA rows of `fullPath` with its size, waiting for the worker if it has not finished;
    /// nothing when it was not requested or failed to decode. Forgets it.
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };
    std::optional<Pixels> take(const std::string& fullPath);
    /// The files requested, not yet taken, whose worker has finished: they are given without waiting.
    std::vector<std::string> finished() const;
    /// True while `fullPath` is requested and not yet taken.
    bool isRequested(const std::string& fullPath) const;
    /// Waits for every worker to finish (the decoded pixels stay to be taken).
    void finishAll();
    /// Waits for the workers and drops every request not taken.
    void clear();

private:
    struct Request;
    /// True on the thread that made the instance; otherwise logs the refused call `what`.
    bool isOnOwnThread(const char* what) const;

    StartThread m_startThread;
    std::thread::id m_ownThread;
    bool m_isEnabled = true;
    std::map<std::string, std::unique_ptr<Request>> m_requests;
};

}  // namespace engine

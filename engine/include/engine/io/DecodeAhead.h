#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Decodes picture files on worker threads before a screen draws them, so that the frame in which the
/// screen opens does not stall on the decode. The file is read on the calling (main) thread and only its
/// bytes go to the worker; the pixels wait until a texture of that file first asks for them
/// (`Texture::pixels`), which takes them instead of decoding. Main thread only.
class DecodeAhead {
public:
    /// Turns requests on or off (on at start). A host that draws only now and then (headless) turns them
    /// off: a decode nobody takes would hold its pixels for the rest of the run.
    static void setEnabled(bool isEnabled);
    /// Starts decoding the picture at `fullPath` unless it is already waiting or being decoded; false
    /// (nothing started) when the file cannot be read or requests are off.
    static bool request(const std::string& fullPath);
    /// The decoded RGBA rows of `fullPath` with its size when it was requested, waiting for the worker if
    /// it has not finished; nothing when it was not requested or failed to decode. Forgets it.
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };
    static std::optional<Pixels> take(const std::string& fullPath);
    /// The files requested, not yet taken, whose worker has finished: `take` gives them without waiting.
    static std::vector<std::string> finished();
    /// True while `fullPath` is requested and not yet taken.
    static bool isRequested(const std::string& fullPath);
    /// Waits for every worker to finish (the decoded pixels stay to be taken).
    static void finishAll();
    /// Waits for the workers and drops every decode not taken.
    static void clear();
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Lends memory for pictures decoded ahead: a renderer whose textures are plain memory (the software
/// one) has the worker decode straight into a texture, so that the picture is never held twice.
class DecodeAheadTarget {
public:
    /// Memory of `width` × `height` × 4 bytes for the picture at `fullPath` to be decoded into; it stays
    /// lent until `DecodeAhead::takeInPlace` of that path. Null to have it decoded into memory of its own.
    virtual std::uint8_t* lend(const std::string& fullPath, int width, int height) = 0;

protected:
    ~DecodeAheadTarget() = default;
};

/// Decodes picture files on worker threads before a screen draws them, so that the frame in which the
/// screen opens does not stall on the decode. The file is read on the calling (main) thread and only its
/// bytes go to the worker; the pixels wait until a texture of that file first asks for them
/// (`Texture::pixels`), which takes them instead of decoding, or, decoded into a target's memory, until
/// the target takes them. Main thread only.
class DecodeAhead {
public:
    /// Turns requests on or off (on at start). A host that draws only now and then (headless) turns them
    /// off: a decode nobody takes would hold its pixels for the rest of the run.
    static void setEnabled(bool isEnabled);
    /// Requests made while a target is set wait until `startWaiting` lends them its memory. Those still
    /// waiting when the target goes wait for the next one (or are decoded by whoever takes them, or start
    /// when requested again with no target).
    static void setTarget(DecodeAheadTarget* target);
    /// The target set, or null.
    static DecodeAheadTarget* getTarget();
    /// Starts every request waiting for the target's memory (a renderer calls it at the start of a frame
    /// in which it can keep textures).
    static void startWaiting();
    /// Starts decoding the picture at `fullPath` unless it is already waiting or being decoded; false
    /// (nothing started) when the file cannot be read or requests are off.
    static bool request(const std::string& fullPath);
    /// The decoded RGBA rows of `fullPath` with its size when it was requested, waiting for the worker if
    /// it has not finished; nothing when it was not requested or failed to decode. Forgets it. A request
    /// still waiting is forgotten too (the caller decodes); one decoded into lent memory is not given.
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };
    static std::optional<Pixels> take(const std::string& fullPath);
    /// For a picture being decoded into lent memory: waits for the worker and forgets the request; true
    /// when the memory now holds the picture. False, and nothing forgotten, for any other request.
    static bool takeInPlace(const std::string& fullPath);
    /// The files requested, not yet taken, whose worker has finished: they are given without waiting.
    static std::vector<std::string> finished();
    /// True while `fullPath` is requested and not yet taken.
    static bool isRequested(const std::string& fullPath);
    /// Waits for every worker to finish (the decoded pixels stay to be taken; waiting requests stay).
    static void finishAll();
    /// Waits for the workers and drops every request not taken (lent memory is no longer written).
    static void clear();
};

}  // namespace engine

/*
 * Holds an image that is either given as RGBA bytes or read from a PNG file on demand. The header
 * and the pixels are loaded separately, each with its own state that goes from Unknown to Ready or
 * Failed, and const getters fill these caches on first use. The pixels are taken from the decode
 * ahead when it has them, otherwise from the file, and only after the header has passed the size
 * limit. Releasing the pixels makes a file's texture load them again later, and destroying a
 * texture tells the registered listeners.
 */
#include "engine/io/Texture.h"

#include "PngCodec.h"
#include "engine/base/Log.h"
#include "engine/io/DecodeAhead.h"
#include "engine/io/FileSystem.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ReadLimits.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {

// Built on first use, so a listener can register during static initialisation. The list holds
// plain pointers and owns none of them: a listener must be removed before it is destroyed.
std::vector<TextureReleaseListener*>& releaseListeners() {
    static std::vector<TextureReleaseListener*> listeners;
    return listeners;
}

// The pixels of `path` decoded ahead, if the director's decode ahead has them.
std::optional<DecodeAhead::Pixels> takeDecodedAhead(const std::string& path) {
    DecodeAhead* ahead = DecodeAhead::current();
    return ahead ? ahead->take(path) : std::nullopt;
}

}  // namespace

bool Texture::withinPixelLimit(int width, int height) const {
    if (limits::isWithinImagePixels(width, height)) {
        return true;
    }
    logPrint(LogPriority::Error, "Texture", "%s: %d x %d pixels, more than the limit of %lld", m_name.c_str(),
             width, height, limits::kImagePixels);
    return false;
}

void Texture::addReleaseListener(TextureReleaseListener* listener) {
    assert(listener && "a release listener must not be null");
    releaseListeners().push_back(listener);
}

void Texture::removeReleaseListener(TextureReleaseListener* listener) {
    auto& listeners = releaseListeners();
    // Drops every entry for the listener, even if it was added twice; one that was never added
    // changes nothing.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

Texture::~Texture() {
    // A copy: a listener may remove itself while it hears of the release.
    const auto listeners = releaseListeners();
    for (TextureReleaseListener* listener : listeners) {
        // The members are still intact here, as they are destroyed after this body, but the
        // reference must not be kept beyond the call.
        listener->textureReleased(*this);
    }
}

// Nothing is read yet: a missing or broken file shows only when the size, validity or pixels are
// first asked for.
RefPtr<Texture> Texture::createWithFile(const std::string& name, const std::string& fullPath) {
    return RefPtr<Texture>::adopt(new Texture(name, fullPath));
}

RefPtr<Texture> Texture::createWithPixels(const std::string& name, int width, int height,
                                          std::vector<std::uint8_t> rgba) {
    assert(width >= 0 && height >= 0 && "texture size must not be negative");
    // The factors are widened before they are multiplied, so the product is not computed in int. A
    // 2 x 3 image needs 24 bytes.
    assert(rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u &&
           "RGBA data must hold width x height x 4 bytes");
    // The empty path marks pixels that cannot be read again; copyPixelsTo and releasePixels both
    // test for it.
    auto texture = RefPtr<Texture>::adopt(new Texture(name, ""));
    texture->m_width = width;
    texture->m_height = height;
    texture->m_headerState = State::Ready;
    texture->m_pixels = std::move(rgba);
    texture->m_pixelsState = State::Ready;
    return texture;
}

Texture::Texture(std::string name, std::string path) : m_name(std::move(name)), m_path(std::move(path)) {}

void Texture::readHeader() const {
    if (m_headerState != State::Unknown) {
        return;
    }
    // Set before the work, so every early return below leaves Failed behind and a bad file is read
    // and logged once, not at each query.
    m_headerState = State::Failed;
    const auto read =
        readAtMost(FileUtils::getInstance().getFileSystem(), m_path, limits::kImageFileBytes, m_name);
    if (!read) {
        logPrint(LogPriority::Error, "Texture", "%s ('%s')", read.error().c_str(), m_path.c_str());
        return;
    }
    const FileBytes& data = read.value();
    const png::Header header = png::readHeader(data.data(), data.size());
    if (!header.ok) {
        logPrint(LogPriority::Error, "Texture", "%s: %s", m_name.c_str(), header.error.c_str());
        return;
    }
    if (!withinPixelLimit(header.width, header.height)) {
        return;
    }
    m_width = header.width;
    m_height = header.height;
    m_headerState = State::Ready;
}

int Texture::getPixelsWide() const {
    readHeader();
    return m_width;
}

int Texture::getPixelsHigh() const {
    readHeader();
    return m_height;
}

Size Texture::getContentSizeInPixels() const {
    readHeader();
    return {static_cast<float>(m_width), static_cast<float>(m_height)};
}

bool Texture::isValid() const {
    readHeader();
    return m_headerState == State::Ready;
}

const std::vector<std::uint8_t>& Texture::pixels() const {
    // The state is tested first, so settled pixels cost no header read. With an invalid header the
    // vector returned is still empty.
    if (m_pixelsState != State::Unknown || !isValid()) {
        return m_pixels;
    }
    m_pixelsState = State::Failed;
    if (std::optional<DecodeAhead::Pixels> ahead = takeDecodedAhead(m_path)) {
        m_width = ahead->width;
        m_height = ahead->height;
        m_pixels = std::move(ahead->rgba);
        m_pixelsState = State::Ready;
        return m_pixels;
    }
    const auto read =
        readAtMost(FileUtils::getInstance().getFileSystem(), m_path, limits::kImageFileBytes, m_name);
    if (!read) {
        logPrint(LogPriority::Error, "Texture", "%s ('%s')", read.error().c_str(), m_path.c_str());
        return m_pixels;
    }
    const png::Header header = png::decodeRgba(read.value().data(), read.value().size(), m_pixels);
    if (!header.ok) {
        logPrint(LogPriority::Error, "Texture", "%s: %s", m_name.c_str(), header.error.c_str());
        return m_pixels;
    }
    // The file was read anew since the header, so the size is taken again to match the pixels now
    // held.
    m_width = header.width;
    m_height = header.height;
    m_pixelsState = State::Ready;
    return m_pixels;
}

// Fills the caller's buffer without keeping a second copy in m_pixels when none is held yet. The
// state then stays Unknown after a success, so a later call fetches the pixels again. Held pixels,
// pixel-made textures and failed ones take the path through pixels() below.
bool Texture::copyPixelsTo(std::uint8_t* rgba, std::size_t size) const {
    if (m_pixelsState == State::Unknown && !m_path.empty() && isValid()) {
        if (std::optional<DecodeAhead::Pixels> ahead = takeDecodedAhead(m_path)) {
            if (ahead->rgba.size() != size) {
                return false;
            }
            std::copy(ahead->rgba.begin(), ahead->rgba.end(), rgba);
            return true;
        }
        return decodeInto(rgba, size);
    }
    const std::vector<std::uint8_t>& held = pixels();
    // `size` is in bytes and must match exactly. An empty image gives false even for a size of 0.
    if (held.empty() || held.size() != size) {
        return false;
    }
    std::copy(held.begin(), held.end(), rgba);
    return true;
}

bool Texture::decodeInto(std::uint8_t* rgba, std::size_t size) const {
    const auto read =
        readAtMost(FileUtils::getInstance().getFileSystem(), m_path, limits::kImageFileBytes, m_name);
    if (!read) {
        logPrint(LogPriority::Error, "Texture", "%s ('%s')", read.error().c_str(), m_path.c_str());
        // Failed keeps later calls from reading the file again until releasePixels resets the
        // state.
        m_pixelsState = State::Failed;
        return false;
    }
    const png::Header header = png::decodeRgbaInto(read.value().data(), read.value().size(), rgba, size);
    if (!header.ok) {
        logPrint(LogPriority::Error, "Texture", "%s: %s", m_name.c_str(), header.error.c_str());
        m_pixelsState = State::Failed;
        return false;
    }
    return true;
}

void Texture::releasePixels() const {
    // Without a file these bytes are the only copy, so they are kept.
    if (m_path.empty()) {
        return;
    }
    m_pixels.clear();
    // clear() alone keeps the capacity; this asks for the memory itself to be given back.
    m_pixels.shrink_to_fit();
    // Unknown lets the next request load again, also after a failed decode. The header's state and
    // the size stay as they are.
    m_pixelsState = State::Unknown;
}

}  // namespace engine

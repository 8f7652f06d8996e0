#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Texture;

/// Keeps data of its own for textures (a renderer's GPU copies) and drops it when a texture goes.
/// A listener keys its data by the texture without holding a reference, so the texture cache can still
/// free unused textures; registration and release happen on the main thread.
class TextureReleaseListener {
public:
    /// Called from the texture's destructor: forget everything kept for `texture`.
    virtual void textureReleased(const Texture& texture) = 0;

protected:
    ~TextureReleaseListener() = default;
};

/// An image known by name, independent of any renderer. The size comes from the PNG header, read on
/// first request; the RGBA pixels are decoded only when a renderer asks for them with `pixels()`.
class Texture : public Ref {
public:
    /// A texture for the image file at `fullPath`, cached under `name`; nothing is read yet.
    static RefPtr<Texture> createWithFile(const std::string& name, const std::string& fullPath);
    /// A texture from RGBA bytes in memory (`width` × `height` × 4 bytes, rows top to bottom).
    static RefPtr<Texture> createWithPixels(const std::string& name, int width, int height,
                                            std::vector<std::uint8_t> rgba);

    ~Texture() override;

    /// Registers `listener` to hear of every texture's release; it must be removed before it goes.
    static void addReleaseListener(TextureReleaseListener* listener);
    /// Stops telling `listener` of releases.
    static void removeReleaseListener(TextureReleaseListener* listener);

    /// The name it was created with (the file name as the caller gave it).
    const std::string& getName() const { return m_name; }
    /// The file it is read from; empty for a texture made from pixels.
    const std::string& getPath() const { return m_path; }
    /// Width in pixels (0 when the file cannot be read).
    int getPixelsWide() const;
    /// Height in pixels (0 when the file cannot be read).
    int getPixelsHigh() const;
    /// Width and height in pixels.
    Size getContentSizeInPixels() const;
    /// True when the header could be read (or pixels were given).
    bool isValid() const;
    /// True once the pixels have been decoded (or were given).
    bool hasPixels() const { return m_pixelsState == State::Ready; }
    /// RGBA bytes, rows top to bottom, decoded on the first call; empty (with one log line) when the
    /// file cannot be decoded. The bytes stay owned by the texture.
    const std::vector<std::uint8_t>& pixels() const;
    /// Writes the RGBA bytes (rows top to bottom) into the `size` bytes at `rgba`, which must be width ×
    /// height × 4, without keeping them: a file not decoded yet is decoded straight into them (or its
    /// decode ahead taken), pixels held are copied. False when there are none (one log line, as `pixels()`).
    bool copyPixelsTo(std::uint8_t* rgba, std::size_t size) const;
    /// Drops the decoded pixels (they are decoded again on the next `pixels()`); size stays known. A renderer
    /// that keeps its own copy calls this after uploading; a texture made from pixels keeps them.
    void releasePixels() const;

private:
    enum class State { Unknown, Ready, Failed };

    Texture(std::string name, std::string path);
    void readHeader() const;
    /// Decodes the file straight into `rgba` without keeping the pixels; false (failed, one log line)
    /// when it does not decode into them.
    bool decodeInto(std::uint8_t* rgba, std::size_t size) const;
    /// False, with one log line, for an image of more pixels than `limits::kImagePixels`.
    bool withinPixelLimit(int width, int height) const;

    std::string m_name;
    std::string m_path;
    mutable State m_headerState = State::Unknown;
    mutable State m_pixelsState = State::Unknown;
    mutable int m_width = 0;
    mutable int m_height = 0;
    mutable std::vector<std::uint8_t> m_pixels;
};

}  // namespace engine

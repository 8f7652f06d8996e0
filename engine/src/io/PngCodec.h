#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::png {

/// A PNG's size from its header; `error` says why when `ok` is false.
struct Header {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::string error;
};

/// Reads the signature and header of PNG bytes without decoding any pixels.
Header readHeader(const std::uint8_t* data, std::size_t size);

/// Decodes PNG bytes as 8-bit RGBA, rows top to bottom, into `rgba`; on failure `rgba` is left empty and
/// the returned header says why.
Header decodeRgba(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgba);

/// How much effort the encoder spends on file size.
enum class Effort {
    Fast,   ///< screenshots: no row filters, stored without compression (the quickest write)
    Small,  ///< shipped sheets: no row filters (the fastest to decode), the strongest deflate
};

/// Decodes PNG bytes as 8-bit RGBA into `rgba`, which must already hold width × height × 4 bytes of the
/// header's size; `ok` is false (and `rgba` undefined) when the bytes do not decode into it.
Header decodeRgbaInto(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgba);

/// Decodes PNG bytes as 8-bit RGBA into the `rgbaSize` bytes at `rgba`, which must be width × height × 4
/// of the header's size; `ok` is false (and the bytes undefined) when the PNG does not decode into them.
Header decodeRgbaInto(const std::uint8_t* data, std::size_t size, std::uint8_t* rgba, std::size_t rgbaSize);

/// Encodes 8-bit RGBA rows as a PNG; the same pixels and effort always give the same bytes. Empty when
/// the encoder fails.
std::vector<std::uint8_t> encodeRgba(const std::uint8_t* rgba, int width, int height, Effort effort);

}  // namespace engine::png

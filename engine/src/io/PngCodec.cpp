#include "PngCodec.h"

#include <spng.h>

#include <zlib.h>
#include <climits>
#include <cstdlib>
#include <memory>

namespace engine::png {

namespace {

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

Header failure(const char* what, int code) {
    Header header;
    header.error = std::string(what) + ": " + spng_strerror(code);
    return header;
}

// A decoder over `data`, its header read; `header.ok` is false when the bytes are not a PNG.
Context openDecoder(const std::uint8_t* data, std::size_t size, Header& header) {
    // Chunk CRCs are checked; the zlib stream's own Adler-32 over the inflated rows is not, which would
    // cost a third of a sheet's decode and catch nothing the CRCs miss.
    Context context(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
    if (!context) {
        header = failure("out of memory", SPNG_EMEM);
        return context;
    }
    int code = spng_set_png_buffer(context.get(), data, size);
    spng_ihdr ihdr{};
    if (code == 0) {
        code = spng_get_ihdr(context.get(), &ihdr);
    }
    if (code != 0) {
        header = failure("not a PNG image", code);
        return context;
    }
    if (ihdr.width > INT_MAX || ihdr.height > INT_MAX) {
        header = failure("not a PNG image", SPNG_EWIDTH);
        return context;
    }
    header.ok = true;
    header.width = static_cast<int>(ihdr.width);
    header.height = static_cast<int>(ihdr.height);
    return context;
}

}  // namespace

Header readHeader(const std::uint8_t* data, std::size_t size) {
    Header header;
    openDecoder(data, size, header);
    return header;
}

namespace {

// Decodes the opened image into the `rgbaSize` bytes at `rgba`, which must be its decoded size.
Header decodeOpened(spng_ctx* context, const Header& header, std::uint8_t* rgba, std::size_t rgbaSize) {
    std::size_t bytes = 0;
    int code = spng_decoded_image_size(context, SPNG_FMT_RGBA8, &bytes);
    if (code == 0 && rgbaSize != bytes) {
        code = SPNG_EBUFSIZ;
    }
    if (code == 0) {
        code = spng_decode_image(context, rgba, bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    }
    return code == 0 ? header : failure("cannot decode PNG", code);
}

// Decodes into `rgba`, sized here unless `isSized`.
Header decode(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgba, bool isSized) {
    Header header;
    Context context = openDecoder(data, size, header);
    if (!header.ok) {
        return header;
    }
    std::size_t bytes = 0;
    if (!isSized && spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &bytes) == 0) {
        rgba.resize(bytes);
    }
    return decodeOpened(context.get(), header, rgba.data(), rgba.size());
}

}  // namespace

Header decodeRgba(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgba) {
    rgba.clear();
    Header header = decode(data, size, rgba, false);
    if (!header.ok) {
        rgba.clear();
        rgba.shrink_to_fit();
    }
    return header;
}

Header decodeRgbaInto(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgba) {
    return decode(data, size, rgba, true);
}

Header decodeRgbaInto(const std::uint8_t* data, std::size_t size, std::uint8_t* rgba, std::size_t rgbaSize) {
    Header header;
    Context context = openDecoder(data, size, header);
    return header.ok ? decodeOpened(context.get(), header, rgba, rgbaSize) : header;
}

std::vector<std::uint8_t> encodeRgba(const std::uint8_t* rgba, int width, int height, Effort effort) {
    std::vector<std::uint8_t> out;
    Context context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context || width <= 0 || height <= 0) {
        return out;
    }
    spng_ctx* encoder = context.get();
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(width);
    ihdr.height = static_cast<std::uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    // Unfiltered rows: the decoder copies them instead of undoing a filter byte by byte. Screenshots are
    // stored without compression: every zlib level costs five times the goal's instructions and more.
    const bool fast = effort == Effort::Fast;
    int code = spng_set_option(encoder, SPNG_ENCODE_TO_BUFFER, 1);
    for (const auto& [option, value] :
         {std::pair{SPNG_FILTER_CHOICE, static_cast<int>(SPNG_DISABLE_FILTERING)},
          std::pair{SPNG_IMG_COMPRESSION_LEVEL, fast ? Z_NO_COMPRESSION : Z_BEST_COMPRESSION},
          std::pair{SPNG_IMG_COMPRESSION_STRATEGY, Z_DEFAULT_STRATEGY},
          std::pair{SPNG_IMG_MEM_LEVEL, MAX_MEM_LEVEL}}) {
        if (code == 0) {
            code = spng_set_option(encoder, option, value);
        }
    }
    if (code == 0) {
        code = spng_set_ihdr(encoder, &ihdr);
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
    if (code == 0) {
        code = spng_encode_image(encoder, rgba, bytes, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    }
    if (code != 0) {
        return out;
    }
    std::size_t length = 0;
    void* buffer = spng_get_png_buffer(encoder, &length, &code);
    if (buffer != nullptr) {
        const auto* begin = static_cast<const std::uint8_t*>(buffer);
        out.assign(begin, begin + length);
        std::free(buffer);
    }
    return out;
}

}  // namespace engine::png

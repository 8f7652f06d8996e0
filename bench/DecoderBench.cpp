// The committed sheets and font pages decoded to RGBA from memory by each PNG library in Debian that
// the engine could use, with each library's own calls: the measurement behind the engine's choice.
#include <benchmark/benchmark.h>

#include <png.h>
#include <spng.h>

// The one translation unit that compiles stb_image, for this comparison only.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchLoop.h"
#include "engine/io/FileSystem.h"

namespace bench {

namespace {

// Times one decode pass over the PNG files of two asset folders with stb_image, libpng or libspng.
// Set-up reads the files into memory once, so that the loop measures decoding without disk reads.
// The three decode functions share one contract: encoded bytes in, RGBA of 8 bits a channel as the
// output, and the pixel count returned, or 0 when the decode fails. Google Benchmark drives the
// loop through the registrations, and makeDecoderLoop hands out the same loop by name.
enum class Decoder { StbImage, Libpng, Libspng };

std::size_t decodeWithStb(const engine::FileBytes& bytes) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds; channels receives the
    // file's own count and is not used.
    stbi_uc* decoded =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    benchmark::DoNotOptimize(decoded);
    stbi_image_free(decoded);
    return decoded ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
}

struct PngInput {
    const engine::FileBytes* bytes;
    std::size_t offset;
};

// libpng's read callback, which must deliver exactly length bytes or not return. png_error leaves
// by longjmp to the setjmp in decodeWithLibpng, so a truncated or empty file ends there.
void readPngInput(png_structp png, png_bytep out, png_size_t length) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (input->offset + length > input->bytes->size()) {
        png_error(png, "read past the end");
    }
    std::memcpy(out, input->bytes->data() + input->offset, length);
    input->offset += length;
}

std::size_t decodeWithLibpng(const engine::FileBytes& bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngInput input{&bytes, 0};
    std::unique_ptr<std::uint8_t[]> out;
    std::vector<png_bytep> rows;
    std::size_t pixels = 0;
    // setjmp returns 0 at first and non-zero after a libpng error, which skips the block. pixels
    // is still 0 then, because it is set after the last libpng call in the block.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &input, readPngInput);
        png_read_info(png, info);
        const png_uint_32 width = png_get_image_width(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        // These requests bring the colour types to four bytes a pixel: palette, low-bit grey and
        // tRNS are expanded, 16 bits cut to 8, grey made RGB, and 0xff added as alpha where there
        // is none. They must precede png_read_update_info, which applies them to the row layout
        // that the buffer below relies on.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
        png_read_update_info(png, info);
        out.reset(new std::uint8_t[static_cast<std::size_t>(width) * height * 4]);
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) {
            rows[y] = out.get() + static_cast<std::size_t>(y) * width * 4;
        }
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        pixels = static_cast<std::size_t>(width) * height;
    }
    benchmark::DoNotOptimize(out.get());
    png_destroy_read_struct(&png, &info, nullptr);
    return pixels;
}

std::size_t decodeWithSpng(const engine::FileBytes& bytes) {
    // The flag skips the Adler-32 check of the compressed data.
    spng_ctx* context = spng_ctx_new(SPNG_CTX_IGNORE_ADLER32);
    spng_set_png_buffer(context, bytes.data(), bytes.size());
    std::size_t size = 0;
    spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size);
    const std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[size]);
    const int code = spng_decode_image(context, out.get(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    benchmark::DoNotOptimize(out.get());
    spng_ctx_free(context);
    // Four bytes make a pixel, so 4,000,000 bytes count as 1,000,000 pixels.
    return code == 0 ? size / 4 : 0;
}

class SheetDecodeLoop : public BenchLoop {
public:
    explicit SheetDecodeLoop(Decoder decoder) : m_decoder(decoder) {}

    bool setUp(std::string& error) {
        engine::DiskFileSystem disk;
        for (const char* folder : {"images", "fonts"}) {
            for (const auto& entry :
                 std::filesystem::directory_iterator(std::string(ZENTROVA_ASSET_DIR) + "/" + folder)) {
                if (entry.path().extension() == ".png") {
                    // An unreadable file stays in the list as empty bytes and adds no pixels.
                    m_files.push_back(disk.read(entry.path().string()).value_or(engine::FileBytes()));
                }
            }
        }
        // One untimed pass fills m_pixels, so a set where nothing decodes is refused below rather
        // than timed.
        run();
        if (m_files.empty() || m_pixels == 0) {
            error = "no sheet decoded";
            return false;
        }
        return true;
    }

    void run() override {
        // Reset so that the total is that of one pass, however often the loop runs.
        m_pixels = 0;
        for (const engine::FileBytes& bytes : m_files) {
            m_pixels += m_decoder == Decoder::StbImage ? decodeWithStb(bytes)
                        : m_decoder == Decoder::Libpng ? decodeWithLibpng(bytes)
                                                       : decodeWithSpng(bytes);
        }
    }

    std::size_t pixels() const { return m_pixels; }

private:
    Decoder m_decoder;
    std::vector<engine::FileBytes> m_files;
    std::size_t m_pixels = 0;
};

void runSheetDecode(benchmark::State& state, Decoder decoder) {
    SheetDecodeLoop loop(decoder);
    std::string error;
    if (!loop.setUp(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        loop.run();
    }
    state.counters["megapixels"] = static_cast<double>(loop.pixels()) / 1e6;
}
BENCHMARK_CAPTURE(runSheetDecode, stb_image, Decoder::StbImage)
    ->Name("SheetDecode/stb_image")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runSheetDecode, libpng, Decoder::Libpng)
    ->Name("SheetDecode/libpng")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runSheetDecode, libspng, Decoder::Libspng)
    ->Name("SheetDecode/libspng")
    ->Unit(benchmark::kMillisecond);

}  // namespace

std::unique_ptr<BenchLoop> makeDecoderLoop(const std::string& name, std::string& error) {
    const Decoder decoder = name == "SheetDecode/stb_image" ? Decoder::StbImage
                            : name == "SheetDecode/libpng"  ? Decoder::Libpng
                                                            : Decoder::Libspng;
    // The choice above falls through to libspng for other names, so the name is checked here. An
    // unknown name gives null with error untouched; a failed set-up gives null with error filled
    // in.
    if (name != "SheetDecode/stb_image" && name != "SheetDecode/libpng" && name != "SheetDecode/libspng") {
        return nullptr;
    }
    auto loop = std::make_unique<SheetDecodeLoop>(decoder);
    return loop->setUp(error) ? std::move(loop) : nullptr;
}

}  // namespace bench

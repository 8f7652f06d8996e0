// Launch to the first drawn frame of the title screen, against libspng's decode of the pictures that
// frame draws.
#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <spng.h>

#include "BenchGame.h"
#include "BenchLoop.h"
#include "engine/app/Director.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlRenderer.h"

namespace bench {

namespace {

// Passes everything on to another renderer and notes the files of the textures drawn.
class TextureNotingRenderer : public engine::Renderer {
public:
    // The inner renderer is held by reference and must outlive this one.
    explicit TextureNotingRenderer(engine::Renderer& inner) : m_inner(inner) {}

    void beginFrame(const engine::FrameSetup& setup) override { m_inner.beginFrame(setup); }
    void endFrame() override { m_inner.endFrame(); }
    void drawTriangles(const engine::Texture* texture, const engine::Vertex* vertices,
                       std::size_t vertexCount, const std::uint16_t* indices,
                       std::size_t indexCount) override {
        // Triangles without a texture, and textures without a file path, have no file to decode
        // later; they are still drawn below. The set keeps a file once, however many draw calls
        // use it.
        if (texture && !texture->getPath().empty()) {
            m_paths.insert(texture->getPath());
        }
        m_inner.drawTriangles(texture, vertices, vertexCount, indices, indexCount);
    }

    const std::set<std::string>& paths() const { return m_paths; }

private:
    engine::Renderer& m_inner;
    std::set<std::string> m_paths;
};

// One start-up: the host's preparation (store, caches, director, renderer) is not timed; the launch and
// the first drawn frame are.
bool startUp(benchmark::State* state, std::set<std::string>* drawn) {
    // The launch is left to the call of launch() below, so that it can fall between ResumeTiming
    // and PauseTiming.
    auto run = std::make_unique<GameRun>(kBenchFramePixels, false);
    std::string error;
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(error);
    if (!renderer) {
        return false;
    }
    TextureNotingRenderer noting(*renderer);
    // The noting renderer is put in between only when the paths are asked for, so a timed start-up
    // does not pay for filling the set. The cast gives both branches one type, as the two renderer
    // pointers do not convert to each other.
    engine::Director::getInstance()->setRenderer(drawn ? static_cast<engine::Renderer*>(&noting)
                                                       : renderer.get());
    // Whoever passes a state must have paused its timer already; it comes back paused as well.
    if (state) {
        state->ResumeTiming();
    }
    const bool isLaunched = run->launch();
    run->harness().step();
    if (state) {
        state->PauseTiming();
    }
    if (drawn) {
        *drawn = noting.paths();
    }
    // The order matters: the director lets go of its bare pointer before the renderers die, and
    // the run is ended while the renderer still exists. Left to scope exit, run would go last, as
    // it was declared first.
    engine::Director::getInstance()->setRenderer(nullptr);
    run.reset();
    return isLaunched && !renderer->hasFailed();
}

void StartUp(benchmark::State& state) {
    // One start-up outside the timed loop decides whether there is anything to measure.
    if (!startUp(nullptr, nullptr)) {
        state.SkipWithError("the game does not start");
        return;
    }
    for (auto _ : state) {
        // Each iteration begins with the timer running. It is paused here, startUp resumes and
        // pauses it around the launch and first frame, and the last call sets it running again for
        // the next iteration. The calls also pair up when startUp returns early for lack of a
        // renderer.
        state.PauseTiming();
        startUp(&state, nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond);

// A whole start-up (the host's preparation included), for counting.
class StartUpLoop : public BenchLoop {
public:
    bool setUp(std::string& error) {
        if (!startUp(nullptr, nullptr)) {
            error = "the game does not start";
            return false;
        }
        return true;
    }

    // With no state there are no timer calls, so creating the renderer and tearing the game down
    // count too.
    void run() override { startUp(nullptr, nullptr); }
};

// The pictures the first frame of the title screen draws, read and decoded.
class RawSheetDecodeLoop : public BenchLoop {
public:
    bool setUp(std::string& error) {
        if (!startUp(nullptr, &m_drawn) || m_drawn.empty()) {
            error = "the game does not start, or its first frame draws no picture";
            return false;
        }
        // Checked once here, so that a missing file is reported by its path; run passes over a
        // file it cannot read.
        for (const std::string& path : m_drawn) {
            if (!m_disk.isFile(path)) {
                error = "cannot read " + path;
                return false;
            }
        }
        return true;
    }

    void run() override {
        // Started afresh each time, so pixels() is the count of one pass over the pictures,
        // however often run is called.
        m_pixels = 0;
        for (const std::string& path : m_drawn) {
            const auto bytes = m_disk.read(path);
            if (bytes) {
                m_pixels += decode(*bytes);
            }
        }
    }

    std::size_t pictureCount() const { return m_drawn.size(); }
    std::size_t pixels() const { return m_pixels; }

private:
    // The decoder's own calls, with the engine's settings, into a buffer of its own; the pixel count.
    static std::size_t decode(const engine::FileBytes& bytes) {
        // With this flag libspng does not verify the Adler-32 checksum of the compressed data.
        spng_ctx* context = spng_ctx_new(SPNG_CTX_IGNORE_ADLER32);
        spng_set_png_buffer(context, bytes.data(), bytes.size());
        std::size_t size = 0;
        // RGBA8 takes four bytes a pixel: a 100 × 50 picture needs 20000 bytes, and decode returns
        // 20000 / 4 = 5000. If the size cannot be found, it stays 0.
        spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size);
        // A plain new[] leaves the bytes unset, where std::make_unique would zero them first and
        // add that to the measured time.
        const std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[size]);
        // SPNG_DECODE_TRNS applies the transparency of a tRNS chunk, if the picture has one, to
        // the alpha channel.
        const int code = spng_decode_image(context, out.get(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        benchmark::DoNotOptimize(out.get());
        spng_ctx_free(context);
        return code == 0 ? size / 4 : 0;
    }

    std::set<std::string> m_drawn;
    engine::DiskFileSystem m_disk;
    std::size_t m_pixels = 0;
};

void RawSheetDecode(benchmark::State& state) {
    RawSheetDecodeLoop loop;
    std::string error;
    if (!loop.setUp(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        loop.run();
    }
    state.counters["pictures"] = static_cast<double>(loop.pictureCount());
    // Taken from the last pass: 2500000 pixels are shown as 2.5.
    state.counters["megapixels"] = static_cast<double>(loop.pixels()) / 1e6;
}
BENCHMARK(RawSheetDecode)->Unit(benchmark::kMillisecond);

}  // namespace

std::unique_ptr<BenchLoop> makeStartUpLoop(const std::string& name, std::string& error) {
    if (name == "StartUp") {
        auto loop = std::make_unique<StartUpLoop>();
        return loop->setUp(error) ? std::move(loop) : nullptr;
    }
    if (name == "RawSheetDecode") {
        auto loop = std::make_unique<RawSheetDecodeLoop>();
        return loop->setUp(error) ? std::move(loop) : nullptr;
    }
    return nullptr;
}

}  // namespace bench

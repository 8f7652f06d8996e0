// Launch to the first drawn frame of the title screen, against stb's decode of the pictures that frame
// draws.
#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <stb_image.h>

#include "BenchGame.h"
#include "engine/app/Director.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"

namespace bench {

namespace {

// Passes everything on to another renderer and notes the files of the textures drawn.
class TextureNotingRenderer : public engine::Renderer {
public:
    explicit TextureNotingRenderer(engine::Renderer& inner) : m_inner(inner) {}

    void beginFrame(const engine::FrameSetup& setup) override { m_inner.beginFrame(setup); }
    void endFrame() override { m_inner.endFrame(); }
    void drawTriangles(const engine::Texture* texture, const engine::Vertex* vertices,
                       std::size_t vertexCount, const std::uint16_t* indices,
                       std::size_t indexCount) override {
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
    auto run = std::make_unique<GameRun>(kBenchFramePixels, false);
    std::string error;
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(error);
    if (!renderer) {
        return false;
    }
    TextureNotingRenderer noting(*renderer);
    engine::Director::getInstance()->setRenderer(drawn ? static_cast<engine::Renderer*>(&noting)
                                                       : renderer.get());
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
    engine::Director::getInstance()->setRenderer(nullptr);
    run.reset();
    return isLaunched && !renderer->hasFailed();
}

void StartUp(benchmark::State& state) {
    if (!startUp(nullptr, nullptr)) {
        state.SkipWithError("the game does not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        startUp(&state, nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond);

void RawSheetDecode(benchmark::State& state) {
    std::set<std::string> drawn;
    if (!startUp(nullptr, &drawn) || drawn.empty()) {
        state.SkipWithError("the game does not start, or its first frame draws no picture");
        return;
    }
    const engine::DiskFileSystem disk;
    std::size_t pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const std::string& path : drawn) {
            const auto bytes = disk.read(path);
            if (!bytes) {
                state.SkipWithError(("cannot read " + path).c_str());
                return;
            }
            int width = 0;
            int height = 0;
            int channels = 0;
            stbi_uc* decoded = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &width,
                                                     &height, &channels, 4);
            benchmark::DoNotOptimize(decoded);
            pixels += static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
            stbi_image_free(decoded);
        }
    }
    state.counters["pictures"] = static_cast<double>(drawn.size());
    state.counters["megapixels"] = static_cast<double>(pixels) / 1e6;
}
BENCHMARK(RawSheetDecode)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace bench

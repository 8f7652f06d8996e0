// The GLES renderer on a headless EGL context: a board frame drawn through the engine against the same
// quads drawn by a minimal GL loop, the upload of every sprite sheet, and what each screen costs the GL
// path (draw calls, textures, memory). Every timed run ends with glFinish, so that the work the driver
// queued is counted, and the time is the wall clock's (llvmpipe draws on threads of its own). Skipped
// where EGL can make no context.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "BenchLoop.h"
#include "BenchStages.h"
#include "Game/Layers/GameLayer.h"
#include "Game/Layers/PauseLayer.h"
#include "Scenes/EndingScene.h"
#include "Scenes/GameScene.h"
#include "Scenes/SelectScene.h"
#include "VideoAd/VideoAdDelegate.h"
#include "VideoAd/VideoAdUtil.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/io/Texture.h"
#include "engine/render/gles/EglContext.h"
#include "engine/render/gles/GlesRenderer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

namespace bench {
namespace {

// Measures drawing through GLES from four sides: a live board frame through the engine, the same
// board's triangles replayed by bare GL calls, the upload of the sheets, and single screens held
// still. makeGles gives each benchmark its own context and renderer, or marks it skipped. For the
// bare version, QuadRecorder takes the place of a renderer and gathers a visited scene's triangles
// by texture, and RawQuads turns them into GL buffers. GameRun drives the game, and WatchedVideo
// plays the video service on the way to the hint map. Set-up work is flushed with glFinish before
// timing begins.
constexpr int kWidth = static_cast<int>(kBenchFramePixels.width);
constexpr int kHeight = static_cast<int>(kBenchFramePixels.height);

// A context and a renderer on it; false with the benchmark skipped when there is none.
bool makeGles(benchmark::State& state, std::unique_ptr<engine::EglContext>& context,
              std::unique_ptr<engine::GlesRenderer>& renderer) {
    std::string error;
    context = engine::EglContext::create(kWidth, kHeight, engine::GLContextAttrs(), error);
    if (context) {
        renderer = engine::GlesRenderer::create(error);
    }
    if (!renderer) {
        state.SkipWithError(("no headless GL ES 2 context: " + error).c_str());
        return false;
    }
    return true;
}

// The frame the director draws: the view's frame and its mapping.
engine::FrameSetup viewFrame() {
    // Needs a view on the director; both callers build their GameRun before they ask.
    const engine::View* view = engine::Director::getInstance()->getOpenGLView();
    engine::FrameSetup setup;
    setup.framePixels = view->getFrameSize();
    setup.pointsToPixels = view->getPointsToFramePixelsTransform();
    return setup;
}

// Keeps a frame's textured triangles in frame pixels, grouped by texture: what a loop that knows the
// frame in advance would draw, one bind per atlas.
class QuadRecorder : public engine::Renderer {
public:
    // RawQuads::draw reads the position at byte 0, uv at byte 8 and colour at byte 16, so
    // reordering these fields means changing its offsets too.
    struct RawVertex {
        float x, y, u, v;
        engine::Color4B color;
    };
    struct Group {
        std::vector<RawVertex> vertices;
        std::vector<std::uint16_t> indices;
    };

    // The groups are not cleared here, so a recorder is good for one frame; a second would be
    // appended to the first.
    void beginFrame(const engine::FrameSetup& setup) override { m_pointsToPixels = setup.pointsToPixels; }
    void endFrame() override {}
    void drawTriangles(const engine::Texture* texture, const engine::Vertex* vertices,
                       std::size_t vertexCount, const std::uint16_t* indices,
                       std::size_t indexCount) override {
        // A null texture is a key like the others, and RawQuads gives that group a white texel.
        // Grouping drops the drawing order between textures, so overlapping quads of different
        // atlases can be drawn in another order than the engine's.
        Group& group = m_groups[texture];
        // Indices arrive counted from the call's own first vertex, so they are shifted by what the
        // group already holds: after two quads of 4 vertices, index 2 becomes 10. At 16 bits, a
        // group can address 65,536 vertices.
        const auto base = static_cast<std::uint16_t>(group.vertices.size());
        for (std::size_t i = 0; i < vertexCount; ++i) {
            const engine::Vec2 pixel = m_pointsToPixels.apply(vertices[i].position);
            group.vertices.push_back(
                {pixel.x, pixel.y, vertices[i].uv.x, vertices[i].uv.y, vertices[i].color});
        }
        for (std::size_t i = 0; i < indexCount; ++i) {
            group.indices.push_back(static_cast<std::uint16_t>(base + indices[i]));
        }
    }
    const std::map<const engine::Texture*, Group>& groups() const { return m_groups; }

private:
    engine::AffineTransform m_pointsToPixels;
    std::map<const engine::Texture*, Group> m_groups;
};

// Positions come in frame pixels with y pointing down. With u_scale at 2 / width and -2 / height,
// pixel (0, 0) lands on (-1, 1), the top left, and (width, height) on (1, -1).
constexpr const char* kRawVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_scale;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_scale + vec2(-1.0, 1.0), 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
})";
constexpr const char* kRawFragmentShader = R"(
precision highp float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
})";

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The recorded quads drawn by plain GL: one texture per atlas uploaded once, one streamed buffer pair
// per frame, one bind and one glDrawElements per atlas.
class RawQuads {
    using RawVertex = QuadRecorder::RawVertex;

public:
    // Needs a current GL context. Vertices, indices and textures are copied or uploaded here, so
    // draw() touches neither the recorder nor the engine's textures.
    explicit RawQuads(const QuadRecorder& recorded) {
        m_program = glCreateProgram();
        glAttachShader(m_program, compile(GL_VERTEX_SHADER, kRawVertexShader));
        glAttachShader(m_program, compile(GL_FRAGMENT_SHADER, kRawFragmentShader));
        // Attribute locations take effect at the next link, so these calls must precede
        // glLinkProgram; draw() relies on the numbers 0 to 2.
        glBindAttribLocation(m_program, 0, "a_position");
        glBindAttribLocation(m_program, 1, "a_uv");
        glBindAttribLocation(m_program, 2, "a_color");
        glLinkProgram(m_program);
        glGenBuffers(1, &m_vertexBuffer);
        glGenBuffers(1, &m_indexBuffer);
        for (const auto& [texture, group] : recorded.groups()) {
            Atlas atlas;
            atlas.texture = upload(texture);
            atlas.firstIndex = m_indices.size();
            atlas.indexCount = group.indices.size();
            // The atlases share one vertex and one index buffer, so a group's indices are shifted
            // once more. If the first atlas has 8 vertices and 12 indices, the second gets
            // firstIndex 12 and its index 3 becomes 11. The 16-bit limit therefore applies to the
            // vertices of all groups together.
            const auto base = static_cast<std::uint16_t>(m_vertices.size());
            m_vertices.insert(m_vertices.end(), group.vertices.begin(), group.vertices.end());
            for (std::uint16_t index : group.indices) {
                m_indices.push_back(static_cast<std::uint16_t>(base + index));
            }
            m_atlases.push_back(atlas);
        }
    }

    void draw() {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(m_program);
        glUniform2f(glGetUniformLocation(m_program, "u_scale"), 2.0f / kWidth, -2.0f / kHeight);
        glEnable(GL_BLEND);
        // Colour is blended by straight alpha, but the source alpha counts whole: half-transparent
        // over opaque gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75 and
        // leave the frame partly transparent.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        // The data is the same each frame; sending it again makes the streaming part of the
        // measured time.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(RawVertex)),
                     m_vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(m_indices.size() * sizeof(std::uint16_t)), m_indices.data(),
                     GL_STREAM_DRAW);
        const GLsizei stride = sizeof(RawVertex);
        for (GLuint attribute = 0; attribute < 3; ++attribute) {
            glEnableVertexAttribArray(attribute);
        }
        // With a buffer bound, the pointer arguments are byte offsets into it, so m_vertexBuffer
        // must be bound before these calls.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(2 * sizeof(float)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(4 * sizeof(float)));
        for (const Atlas& atlas : m_atlases) {
            glBindTexture(GL_TEXTURE_2D, atlas.texture);
            // The offset is in bytes: firstIndex 12 with 2-byte indices is byte 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(atlas.indexCount), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(atlas.firstIndex * sizeof(std::uint16_t)));
        }
        glFinish();
    }

    std::size_t atlasCount() const { return m_atlases.size(); }

private:
    struct Atlas {
        GLuint texture = 0;
        std::size_t firstIndex = 0;
        std::size_t indexCount = 0;
    };

    // A null texture becomes a single white pixel, so untextured triangles go through the same
    // shader and keep their vertex colour.
    static GLuint upload(const engine::Texture* texture) {
        static const std::vector<std::uint8_t> white{255, 255, 255, 255};
        const std::vector<std::uint8_t>& pixels = texture ? texture->pixels() : white;
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture ? texture->getPixelsWide() : 1,
                     texture ? texture->getPixelsHigh() : 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // No mipmaps are uploaded, and GL's default minifying filter needs them: without this line
        // the texture would be incomplete and sample as black. GLES 2 likewise requires clamping
        // for sizes that are not powers of two.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return name;
    }

    GLuint m_program = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    std::vector<RawVertex> m_vertices;
    std::vector<std::uint16_t> m_indices;
    std::vector<Atlas> m_atlases;
};

// BoardFrameDrawn drawn by the GLES renderer, as the phone build runs it: the board of the stage with
// the most pieces while a car is dragged (a board standing still is not drawn again).
void BoardFrameDrawnGles(benchmark::State& state) {
    std::unique_ptr<engine::EglContext> context;
    std::unique_ptr<engine::GlesRenderer> renderer;
    if (!makeGles(state, context, renderer)) {
        return;
    }
    std::string error;
    const std::unique_ptr<BenchLoop> loop = makeBoardDragLoop(*renderer, error);
    if (!loop) {
        state.SkipWithError(error.c_str());
        engine::Director::getInstance()->setRenderer(nullptr);
        return;
    }
    glFinish();  // the set-up's frames are not the benchmark's
    for (auto _ : state) {
        loop->run();
        glFinish();
    }
    const engine::GlesFrameStats& stats = renderer->getLastFrameStats();
    state.counters["draw_calls"] = static_cast<double>(stats.drawCalls);
    state.counters["textures"] = static_cast<double>(stats.distinctTextures);
    state.counters["vertices"] = static_cast<double>(stats.vertices);
    state.counters["uploads"] = static_cast<double>(stats.uploads);
    state.SetLabel("stage " + std::to_string(stageWithMostPieces()));
    engine::Director::getInstance()->setRenderer(nullptr);
}
BENCHMARK(BoardFrameDrawnGles)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same frame's textured quads, recorded once and drawn by plain GL with one bind per atlas.
void RawGlesQuads(benchmark::State& state) {
    std::unique_ptr<engine::EglContext> context;
    std::unique_ptr<engine::GlesRenderer> renderer;
    if (!makeGles(state, context, renderer)) {
        return;
    }
    GameRun run;
    if (!run.openStage(stageWithMostPieces())) {
        state.SkipWithError("the stage has no board");
        return;
    }
    // The same stage and number of steps as BoardFrameDrawnGles takes before its timing, so that
    // the two results compare like boards.
    run.harness().step(30);
    QuadRecorder recorder;
    // beginFrame must come before the visit, because drawTriangles maps each vertex with the
    // transform stored there.
    recorder.beginFrame(viewFrame());
    engine::Director::getInstance()->getRunningScene()->visit(recorder, engine::AffineTransform::identity());
    RawQuads quads(recorder);
    glFinish();
    for (auto _ : state) {
        quads.draw();
    }
    state.counters["draw_calls"] = static_cast<double>(quads.atlasCount());
    state.SetLabel("stage " + std::to_string(stageWithMostPieces()));
}
BENCHMARK(RawGlesQuads)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Every sprite sheet of the art uploaded by a new renderer (its shaders built too), pixels decoded
// beforehand: the GL part of start-up.
void GlesSheetUpload(benchmark::State& state) {
    std::unique_ptr<engine::EglContext> context;
    std::unique_ptr<engine::GlesRenderer> probe;
    if (!makeGles(state, context, probe)) {
        return;
    }
    probe.reset();
    std::vector<engine::RefPtr<engine::Texture>> sheets;
    std::size_t bytes = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ZENTROVA_ASSET_DIR) + "/images")) {
        if (entry.path().extension() == ".png") {
            engine::RefPtr<engine::Texture> file =
                engine::Texture::createWithFile(entry.path().filename().string(), entry.path().string());
            // The pixels are fetched here, outside the timing, and sheets keeps the textures alive
            // through the loop.
            sheets.push_back(engine::Texture::createWithPixels(file->getName(), file->getPixelsWide(),
                                                               file->getPixelsHigh(), file->pixels()));
            bytes += sheets.back()->pixels().size();
        }
    }
    // One small triangle per sheet is enough to make the renderer use the texture, with little
    // filling to blur the upload time.
    const engine::Vertex corners[3] = {{{0, 0}, {0, 0}, engine::Color4B::white()},
                                       {{1, 0}, {1, 0}, engine::Color4B::white()},
                                       {{0, 1}, {0, 1}, engine::Color4B::white()}};
    const std::uint16_t indices[3] = {0, 1, 2};
    engine::FrameSetup setup;
    setup.framePixels = kBenchFramePixels;
    glFinish();
    for (auto _ : state) {
        std::string error;
        // A renderer kept from an earlier pass could already hold the textures, so each pass
        // builds a new one. Its destruction at the end of the pass is timed as well.
        std::unique_ptr<engine::GlesRenderer> renderer = engine::GlesRenderer::create(error);
        renderer->beginFrame(setup);
        for (const auto& sheet : sheets) {
            renderer->drawTriangles(sheet.get(), corners, 3, indices, 3);
        }
        renderer->endFrame();
        glFinish();
    }
    state.counters["sheets"] = static_cast<double>(sheets.size());
    state.counters["MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(GlesSheetUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

// A video side whose every video is watched to the end when `finish` says so: the way to the hint map.
class WatchedVideo : public VideoAdUtil {
public:
    // The initialiser reads the current instance before share() runs, so the destructor has the
    // previous one to put back.
    WatchedVideo() : m_previous(VideoAdUtil::getInstance()) { share(); }
    ~WatchedVideo() override { _sharedVideoAdUtil = m_previous; }
    WatchedVideo(const WatchedVideo&) = delete;
    WatchedVideo& operator=(const WatchedVideo&) = delete;

    // Plays nothing: it keeps the delegate and reports that the video was shown, and the outcome
    // follows when finish() is called.
    bool showAdVideo(VideoAdDelegate* delegate) override {
        m_delegate = delegate;
        return true;
    }
    void setDelegate(VideoAdDelegate* delegate) override { m_delegate = delegate; }
    void destroyDelegate() override { m_delegate = nullptr; }
    bool getIsVideoAvailable() override { return true; }
    void finish() {
        if (m_delegate) {
            m_delegate->showVideoAdCallbackDidFinishVideoSucceeded();
        }
    }

private:
    VideoAdUtil* m_previous;
    VideoAdDelegate* m_delegate = nullptr;
};

// The centre is taken in the node's own space and then converted, so an 80 × 40 node is tapped at
// its local (40, 20).
void tapCentre(GameRun& run, const engine::Node& node) {
    const engine::Size size = node.getContentSize();
    run.harness().tap(node.convertToWorldSpace({size.width / 2, size.height / 2}));
}

// The hint map of stage 2: the hint button, yes, a watched video.
bool openHintMap(GameRun& run, WatchedVideo& video) {
    engine::Menu* hud = run.openStage(2) ? run.scene()->getPauseMenu() : nullptr;
    // The buttons are found by position: child 2 is the hint button, and openScreen taps child 4
    // to pause. Both count on a menu of at least five children.
    if (!hud || hud->getChildren().size() < 5) {
        return false;
    }
    tapCentre(run, *hud->getChildren()[2]);
    auto* offer = dynamic_cast<PauseLayer*>(run.scene()->getChildByTag(GameScene::kTagPauseLayer));
    engine::Node* yes = offer ? offer->getChildByTag(4) : nullptr;
    if (!yes || yes->getChildren().empty()) {
        return false;
    }
    tapCentre(run, *yes->getChildren()[0]);
    // Must follow the tap on yes, which is expected to have handed over the delegate. Without one
    // finish() does nothing, and the check for tag 5 below then reports that the map did not open.
    video.finish();
    run.harness().step(2);
    return offer->getChildByTag(5) != nullptr;
}

// Opens screen `index` of the run: title, stage select, game with help, game in play, pause menu,
// result, hint map. False when it could not be reached.
bool openScreen(GameRun& run, WatchedVideo& video, int index) {
    engine::Director* director = engine::Director::getInstance();
    switch (index) {
        case 0:
            run.harness().advance(5.6);
            return true;
        case 1:
            director->replaceScene(SelectScene::createScene(kGameModeNormal, true));
            run.harness().step(2);
            return true;
        case 2:
            // The same stage as the next case; the false argument is what gives the screen with
            // help.
            return run.openStage(1, false) != nullptr;
        case 3:
            return run.openStage(1) != nullptr;
        case 4: {
            engine::Menu* hud = run.openStage(1) ? run.scene()->getPauseMenu() : nullptr;
            if (!hud || hud->getChildren().size() < 5) {
                return false;
            }
            tapCentre(run, *hud->getChildren()[4]);
            run.harness().step(30);
            return true;
        }
        case 5:
            director->replaceScene(EndingScene::createScene(kGameModeNormal, 1, true, 1));
            run.harness().step(60);
            return true;
        case 6:
            return openHintMap(run, video);
        default:
            return false;
    }
}

// One screen drawn by the GLES renderer per run, at a 720 × 1280 frame, with what the GL path holds.
void GlesScreen(benchmark::State& state) {
    std::unique_ptr<engine::EglContext> context;
    std::unique_ptr<engine::GlesRenderer> renderer;
    if (!makeGles(state, context, renderer)) {
        return;
    }
    // The surface has to match the frame size given to the run below, since viewFrame takes its
    // size and mapping from the run's view.
    context->resize(720, 1280);
    GameRun run(engine::Size{720.0f, 1280.0f});
    WatchedVideo video;
    if (!openScreen(run, video, static_cast<int>(state.range(0)))) {
        state.SkipWithError("the screen could not be reached");
        return;
    }
    engine::Scene& scene = *engine::Director::getInstance()->getRunningScene();
    const engine::FrameSetup setup = viewFrame();
    glFinish();
    for (auto _ : state) {
        // The scene is visited directly, without a main-loop step, so game logic stays out of the
        // time and the scene is not moved on between passes.
        renderer->beginFrame(setup);
        scene.visit(*renderer, engine::AffineTransform::identity());
        renderer->endFrame();
        glFinish();
    }
    const engine::GlesFrameStats& stats = renderer->getLastFrameStats();
    state.counters["draw_calls"] = static_cast<double>(stats.drawCalls);
    state.counters["textures"] = static_cast<double>(stats.distinctTextures);
    // This renderer was not given to the director and has drawn this screen alone, so its memory
    // figures belong to the one screen.
    state.counters["texture_KiB"] = static_cast<double>(renderer->getTextureBytes()) / 1024.0;
    state.counters["buffer_KiB"] = static_cast<double>(renderer->getBufferBytes()) / 1024.0;
    // In the order of the cases in openScreen. A further screen needs a case there, a name here
    // and a wider range in the registration, whose two ends are both included.
    static const char* const kNames[] = {"title", "select", "game-help", "game-play",
                                         "pause", "result", "hint-map"};
    state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(GlesScreen)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace bench

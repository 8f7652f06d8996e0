#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/io/Texture.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace gles {
struct GpuVertex;
}

/// What the last finished frame cost the GL path.
struct GlesFrameStats {
    std::size_t drawCalls = 0;         ///< glDrawElements calls
    std::size_t distinctTextures = 0;  ///< different textures drawn (untextured draws count as one)
    std::size_t vertices = 0;          ///< vertices streamed
    std::size_t indices = 0;           ///< indices streamed
    std::size_t uploads = 0;           ///< textures uploaded during the frame
};

/// How a GLES renderer stands in for a smaller GPU than the one it runs on (tests and checks).
struct GlesOptions {
    /// The largest texture side allowed, when below what the GL reports (0: the GL's own limit).
    int textureSizeCap = 0;
    /// Rounds every input of the fragment shader to a half float, as a GPU that has only `mediump`
    /// in fragment shaders keeps them.
    bool halfFloatFragmentInputs = false;
};

/// Draws with OpenGL ES 2.0 into the framebuffer bound when the frame begins (a window surface, a
/// pbuffer or a framebuffer object). Every call needs the context it was made with (or the one given to
/// `contextRecreated`) current on the calling thread.
///
/// Textures are uploaded on first use and kept, keyed by texture without holding a reference, until the
/// texture is released (`TextureReleaseListener`). A texture the GL refuses, or one wider or higher than
/// `GL_MAX_TEXTURE_SIZE`, is logged once and then left out of every frame, as the software renderer leaves
/// out a texture it cannot use, until the context is made again. A frame's triangles are collected in
/// painter's order: a draw joins the latest batch of its texture when nothing drawn since overlaps it
/// (consecutive draws with one texture always do), and `endFrame` streams one vertex and one index buffer and
/// draws the batches, one `glDrawElements` each. Blending is straight-alpha "source over", as the software
/// renderer.
class GlesRenderer : public Renderer, private TextureReleaseListener {
public:
    /// A renderer on the current context; null with `error` set when the shaders cannot be built.
    static std::unique_ptr<GlesRenderer> create(std::string& error, const GlesOptions& options = {});
    /// Deletes its GL objects (unless the context was lost) and stops listening for texture releases.
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    /// Clears the bound framebuffer and sets the viewport to the frame.
    void beginFrame(const FrameSetup& setup) override;
    /// Streams the frame's vertices and draws its batches.
    void endFrame() override;
    /// Adds the triangles to the frame, in points; `texture` is uploaded on first use.
    void drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount) override;

    /// The old context is gone (its objects with it) and a new one is current: builds the shaders again
    /// and asks its texture size limit; every texture, refused ones too, is uploaded again on its next use.
    /// False with `error` set when the shaders fail.
    [[nodiscard]] bool contextRecreated(std::string& error);

    /// The last frame drawn, read back from the bound framebuffer, rows from the top; empty before any.
    Image readPixels() const;
    /// Figures of the last finished frame.
    const GlesFrameStats& getLastFrameStats() const { return m_lastStats; }
    /// Textures held on the GPU now.
    std::size_t getTextureCount() const { return m_textures.size(); }
    /// Textures refused in this context (left out of every frame).
    std::size_t getRefusedTextureCount() const { return m_refused.size(); }
    /// The largest texture side this context takes (`GL_MAX_TEXTURE_SIZE`, or the cap when lower).
    int getMaxTextureSize() const { return m_maxTextureSize; }
    /// Bytes of texture memory held now (4 per texel).
    std::size_t getTextureBytes() const;
    /// Bytes held by the streamed buffers and the frame's CPU-side copies.
    std::size_t getBufferBytes() const;

private:
    struct Bounds {
        float minX, minY, maxX, maxY;  // frame pixels
        bool overlaps(const Bounds& other) const;
        void add(const Bounds& other);
    };
    struct Batch {
        const Texture* texture = nullptr;
        Bounds bounds{};
        std::vector<std::uint16_t> indices;
    };
    struct Uploaded {
        unsigned name = 0;
        std::size_t bytes = 0;
    };

    explicit GlesRenderer(const GlesOptions& options);
    bool buildObjects(std::string& error);
    void deleteObjects();
    void textureReleased(const Texture& texture) override;
    unsigned textureName(const Texture* texture);
    unsigned upload(const Texture& texture);
    void refuse(const Texture& texture, const char* why);
    Batch& batchFor(const Texture* texture, const Bounds& bounds);
    void clearBatches();
    void flush();

    GlesOptions m_options;
    int m_maxTextureSize = 0;
    unsigned m_program = 0;
    unsigned m_whiteTexture = 0;
    unsigned m_vertexBuffer = 0;
    unsigned m_indexBuffer = 0;
    int m_positionScale = -1;
    int m_sampler = -1;
    int m_texels = -1;
    int m_vertexTexels = -1;
    std::size_t m_vertexBufferBytes = 0;
    std::size_t m_indexBufferBytes = 0;
    int m_width = 0;
    int m_height = 0;
    AffineTransform m_pointsToPixels;
    std::vector<gles::GpuVertex> m_vertices;
    std::vector<std::uint16_t> m_indices;
    std::vector<std::uint32_t> m_vertexUses;  // scratch for each draw's texel bases
    std::vector<Batch> m_batches;  // the first m_batchCount are this frame's; the rest keep their storage
    std::size_t m_batchCount = 0;
    std::vector<const Texture*> m_frameTextures;
    std::unordered_map<const Texture*, Uploaded> m_textures;
    std::unordered_set<const Texture*> m_refused;
    GlesFrameStats m_stats;
    GlesFrameStats m_lastStats;
};

}  // namespace engine

/*
 * Gathers a frame's triangles on the CPU and draws them in batches by texture. `beginFrame` resets
 * the frame and clears the target, `drawTriangles` turns vertices into pixels, snaps them and
 * files their indices under a batch, and `flush` uploads everything and makes one draw call per
 * non-empty batch. `endFrame` flushes the rest and publishes the statistics. Textures are uploaded
 * at first use and looked up by address, so the renderer listens for their release. The GL context
 * must be current throughout, also during destruction, and after a context loss `contextRecreated`
 * has to run before drawing goes on.
 */
#include "engine/render/gles/GlesRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/base/Log.h"
#include "render/gles/GlesProgram.h"
#include "render/gles/PixelSnap.h"

namespace engine {
namespace {

using gles::GpuVertex;

constexpr const char* kTag = "render";
// Indices are 16 bits: a frame with more vertices is drawn in parts.
constexpr std::size_t kMaxVertices = 65536;

// Forgets errors left by earlier calls, so that the next check sees only its own (a bounded loop: a
// lost context may keep reporting).
void clearGlErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

// Registered before any GL object exists; if `create` then fails, destroying the renderer takes it
// off the list again.
GlesRenderer::GlesRenderer(const GlesOptions& options) : m_options(options) {
    Texture::addReleaseListener(this);
}

GlesRenderer::~GlesRenderer() {
    Texture::removeReleaseListener(this);
    deleteObjects();
}

std::unique_ptr<GlesRenderer> GlesRenderer::create(std::string& error, const GlesOptions& options) {
    std::unique_ptr<GlesRenderer> renderer(new GlesRenderer(options));
    if (!renderer->buildObjects(error)) {
        return nullptr;
    }
    return renderer;
}

bool GlesRenderer::buildObjects(std::string& error) {
    // A program of 0 means that there are no GL objects: `drawTriangles` and `endFrame` then do
    // nothing, and `deleteObjects` skips the buffers and the white texture.
    m_program = gles::buildProgram(m_options.halfFloatFragmentInputs, error);
    if (m_program == 0) {
        return false;
    }
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    // The cap can only lower the limit: a device limit of 4096 with a cap of 2048 gives 2048, with
    // a cap of 8192 still 4096.
    m_maxTextureSize =
        m_options.textureSizeCap > 0 ? std::min(maxTextureSize, m_options.textureSizeCap) : maxTextureSize;
    m_positionScale = glGetUniformLocation(m_program, "u_scale");
    m_sampler = glGetUniformLocation(m_program, "u_texture");
    m_texels = glGetUniformLocation(m_program, "u_texels");
    m_vertexTexels = glGetUniformLocation(m_program, "u_texelScale");
    // Untextured triangles sample one white texel, so one shader serves both kinds.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps; without them the texture would be incomplete
    // and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_indexBuffer);
    m_vertexBufferBytes = 0;
    m_indexBufferBytes = 0;
    return true;
}

void GlesRenderer::deleteObjects() {
    for (const auto& [texture, uploaded] : m_textures) {
        glDeleteTextures(1, &uploaded.name);
    }
    m_textures.clear();
    if (m_program != 0) {
        glDeleteTextures(1, &m_whiteTexture);
        glDeleteBuffers(1, &m_vertexBuffer);
        glDeleteBuffers(1, &m_indexBuffer);
        glDeleteProgram(m_program);
    }
    m_program = 0;
}

bool GlesRenderer::contextRecreated(std::string& error) {
    // The old names died with their context: forget them without deleting anything in the new one.
    m_textures.clear();
    // Refusals depend on the old context's limits and memory, so each texture gets another try in
    // the new one.
    m_refused.clear();
    m_program = 0;
    clearBatches();
    return buildObjects(error);
}

void GlesRenderer::textureReleased(const Texture& texture) {
    // A later texture may come to live at the same address.
    m_refused.erase(&texture);
    const auto found = m_textures.find(&texture);
    if (found == m_textures.end()) {
        return;
    }
    for (std::size_t i = 0; i < m_batchCount; ++i) {
        // Only the indices go. The batch keeps its place and `flush` skips it, while its vertices
        // stay because the indices of other batches count from the start of the shared array.
        if (m_batches[i].texture == &texture) {
            m_batches[i].indices.clear();
        }
    }
    glDeleteTextures(1, &found->second.name);
    m_textures.erase(found);
}

// Gives the white texture for null, the known name for an uploaded texture, and otherwise uploads.
// 0 means the texture cannot be drawn; `drawTriangles` then drops the draw.
unsigned GlesRenderer::textureName(const Texture* texture) {
    if (!texture) {
        return m_whiteTexture;
    }
    const auto found = m_textures.find(texture);
    if (found != m_textures.end()) {
        return found->second.name;
    }
    if (m_refused.count(texture) != 0) {
        return 0;
    }
    return upload(*texture);
}

void GlesRenderer::refuse(const Texture& texture, const char* why) {
    logPrint(LogPriority::Error, kTag,
             "texture '%s' (%d x %d) %s; it is left out until the GL context is made again",
             texture.getName().c_str(), texture.getPixelsWide(), texture.getPixelsHigh(), why);
    // Remembering the refusal keeps the error to one log line instead of one for every draw.
    m_refused.insert(&texture);
}

unsigned GlesRenderer::upload(const Texture& texture) {
    const int width = texture.getPixelsWide();
    const int height = texture.getPixelsHigh();
    if (width > m_maxTextureSize || height > m_maxTextureSize) {
        char why[64];
        std::snprintf(why, sizeof why, "is larger than this GL's %d-texel limit", m_maxTextureSize);
        refuse(texture, why);
        return 0;
    }
    const std::vector<std::uint8_t>& pixels = texture.pixels();
    // Pixels that do not match the size as four bytes each are not uploaded. This is not recorded
    // as a refusal, so the next draw tries again.
    if (width <= 0 || pixels.size() != static_cast<std::size_t>(width) * height * 4) {
        return 0;
    }
    Uploaded uploaded;
    // Noted now because `releasePixels` may drop the pixels below, and `getTextureBytes` still
    // needs the size.
    uploaded.bytes = pixels.size();
    // The glGetError check below must see only this upload's errors; an older one would get a good
    // texture refused.
    clearGlErrors();
    glGenTextures(1, &uploaded.name);
    glBindTexture(GL_TEXTURE_2D, uploaded.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // ES 2 samples textures whose sides are not powers of two only with clamped edges and no
    // mipmaps, so these parameters are needed for arbitrary sizes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &uploaded.name);
        refuse(texture, "cannot be uploaded");
        return 0;
    }
    if (!texture.getPath().empty()) {
        texture.releasePixels();  // decoded again from its file if the context is lost
    }
    ++m_stats.uploads;
    m_textures.emplace(&texture, uploaded);
    return uploaded.name;
}

// Starts a frame; draws still queued from an earlier one are dropped, not drawn. The size is
// rounded to whole pixels, so 799.6 becomes 800, and must come out positive because `flush`
// divides by it.
void GlesRenderer::beginFrame(const FrameSetup& setup) {
    m_width = static_cast<int>(std::lround(setup.framePixels.width));
    m_height = static_cast<int>(std::lround(setup.framePixels.height));
    assert(m_width > 0 && m_height > 0 && "frame size must be positive");
    m_pointsToPixels = setup.pointsToPixels;
    // Starts the counts afresh; the finished frame's figures stay in `m_lastStats` until
    // `endFrame` replaces them.
    m_stats = GlesFrameStats();
    m_frameTextures.clear();
    clearBatches();
    glViewport(0, 0, m_width, m_height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    const Color4B clear = setup.clearColor;
    glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);  // painter's order: no depth or stencil buffer to clear
}

void GlesRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                                 const std::uint16_t* indices, std::size_t indexCount) {
    assert(indexCount % 3 == 0 && "three indices per triangle");
    // A single call with more than 65536 vertices could not be addressed by 16-bit indices even
    // after a flush, so it is left out whole.
    if (m_program == 0 || vertexCount == 0 || indexCount == 0 || vertexCount > kMaxVertices) {
        return;
    }
    // Uploading here, before anything is queued, means that a refused texture leaves no vertices
    // behind and that `flush` finds the name ready.
    if (textureName(texture) == 0) {
        return;
    }
    // With 65000 vertices queued, 600 more would make 65600, past the limit, so the queue is drawn
    // first and this call starts again at base 0.
    if (m_vertices.size() + vertexCount > kMaxVertices) {
        flush();
    }
    const std::size_t base = m_vertices.size();
    Bounds bounds{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        const Vec2 pixel = m_pointsToPixels.apply(v.position);
        m_vertices.push_back(
            {pixel.x, pixel.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a, 0, 0, {}});
    }
    const int textureWidth = texture ? texture->getPixelsWide() : 0;
    const int textureHeight = texture ? texture->getPixelsHigh() : 0;
    // Snapping comes first since it changes both positions and texture coordinates: the texel
    // bases are worked out from the snapped coordinates and the bounds from the snapped positions.
    gles::snapRectangles(m_vertices.data() + base, indices, indexCount, textureWidth, textureHeight);
    gles::setTexelBases(m_vertices.data() + base, vertexCount, indices, indexCount, textureWidth,
                        textureHeight, m_vertexUses);
    for (std::size_t i = base; i < m_vertices.size(); ++i) {
        bounds.add({m_vertices[i].x, m_vertices[i].y, m_vertices[i].x, m_vertices[i].y});
    }
    Batch& batch = batchFor(texture, bounds);
    for (std::size_t i = 0; i < indexCount; ++i) {
        assert(indices[i] < vertexCount && "index past the vertices");
        // The caller's indices count from its own first vertex; adding `base` makes them count
        // from the start of the shared array. With 100 vertices queued, index 3 becomes 103. The
        // limit above keeps the sum within 65535.
        batch.indices.push_back(static_cast<std::uint16_t>(base + indices[i]));
    }
}

bool GlesRenderer::Bounds::overlaps(const Bounds& other) const {
    // Strict comparisons: rectangles that merely share an edge, such as x 0 to 10 and 10 to 20, do
    // not overlap, so neighbouring tiles do not split batches.
    return minX < other.maxX && other.minX < maxX && minY < other.maxY && other.minY < maxY;
}

void GlesRenderer::Bounds::add(const Bounds& other) {
    minX = std::min(minX, other.minX);
    minY = std::min(minY, other.minY);
    maxX = std::max(maxX, other.maxX);
    maxY = std::max(maxY, other.maxY);
}

GlesRenderer::Batch& GlesRenderer::batchFor(const Texture* texture, const Bounds& bounds) {
    // Back through the batches: the draw may join the latest one of its texture when no batch after it
    // overlaps the draw, since moving it before those changes no pixel.
    std::size_t found = m_batchCount;
    // Say the batches are A then B and a draw with texture A arrives. If it misses B's bounds, it
    // joins the first batch; if it overlaps B, the search stops and a second A batch opens after
    // B, so that it still covers B.
    for (std::size_t i = m_batchCount; i-- > 0;) {
        const Batch& later = m_batches[i];
        if (later.texture == texture) {
            found = i;
            break;
        }
        if (later.bounds.overlaps(bounds)) {
            break;
        }
    }
    if (found == m_batchCount) {
        // `m_batches` never shrinks; only the first `m_batchCount` entries are in use. Reusing an
        // old entry keeps the capacity of its index list. The returned reference holds only until
        // a later call grows the vector.
        if (m_batches.size() == m_batchCount) {
            m_batches.emplace_back();
        }
        Batch& fresh = m_batches[m_batchCount++];
        fresh.texture = texture;
        fresh.bounds = bounds;
        fresh.indices.clear();
        // One entry per batch opened, null for untextured ones; `endFrame` removes the repeats.
        m_frameTextures.push_back(texture);
        return fresh;
    }
    // The bounds must grow with every draw that joins, or a later overlap test would miss it and
    // could reorder visible pixels.
    m_batches[found].bounds.add(bounds);
    return m_batches[found];
}

// Empties the queue but keeps all allocations. `m_frameTextures` is left alone, since a frame may
// flush several times and its textures are counted at the end.
void GlesRenderer::clearBatches() {
    for (std::size_t i = 0; i < m_batchCount; ++i) {
        m_batches[i].indices.clear();
    }
    m_batchCount = 0;
    m_vertices.clear();
    m_indices.clear();
}

// Draws the queue in batch order and empties it. It runs from `endFrame`, and in mid-frame when
// the vertices would pass the 16-bit limit, so the statistics are added up rather than set.
void GlesRenderer::flush() {
    if (m_batchCount == 0) {
        return;
    }
    // The batches' indices one after the other, as the one index buffer holds them.
    m_indices.clear();
    for (std::size_t i = 0; i < m_batchCount; ++i) {
        m_indices.insert(m_indices.end(), m_batches[i].indices.begin(), m_batches[i].indices.end());
    }
    const std::size_t vertexBytes = m_vertices.size() * sizeof(GpuVertex);
    const std::size_t indexBytes = m_indices.size() * sizeof(std::uint16_t);
    glUseProgram(m_program);
    // In a frame 800 x 600, x = 400 gives 400 * 2 / 800 - 1 = 0, the centre, and y = 600 gives -2
    // + 1 = -1, the bottom edge. The negative height turns y down into GL's y up.
    glUniform2f(m_positionScale, 2.0f / static_cast<float>(m_width), -2.0f / static_cast<float>(m_height));
    glUniform1i(m_sampler, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // Colours blend by source alpha, but alpha itself adds up as coverage: 0.5 over an opaque 1.0
    // gives 0.5 + 1.0 * 0.5 = 1.0. With the colour factors it would drop to 0.25 + 0.5 = 0.75 and
    // leave the frame partly see-through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // One buffer of each kind, orphaned and refilled per frame.
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), m_vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), m_indices.data(),
                 GL_STREAM_DRAW);
    // High-water marks since the GL objects were built, not the size of the latest upload;
    // `getBufferBytes` reports them.
    m_vertexBufferBytes = std::max(m_vertexBufferBytes, vertexBytes);
    m_indexBufferBytes = std::max(m_indexBufferBytes, indexBytes);
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(gles::kPositionAttribute);
    glEnableVertexAttribArray(gles::kUvAttribute);
    glEnableVertexAttribArray(gles::kColorAttribute);
    glEnableVertexAttribArray(gles::kNearestAttribute);
    glEnableVertexAttribArray(gles::kBaseAttribute);
    glVertexAttribPointer(gles::kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, x)));
    glVertexAttribPointer(gles::kUvAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, u)));
    // Normalised, so bytes 0 to 255 reach the shader as 0.0 to 1.0; likewise `nearest`, where 255
    // becomes 1.0.
    glVertexAttribPointer(gles::kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, r)));
    glVertexAttribPointer(gles::kNearestAttribute, 1, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, nearest)));
    // Not normalised: the shader needs the bases as whole texel numbers, so 96 must arrive as
    // 96.0.
    glVertexAttribPointer(gles::kBaseAttribute, 4, GL_SHORT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, base)));
    std::size_t firstIndex = 0;
    for (std::size_t i = 0; i < m_batchCount; ++i) {
        const Batch& batch = m_batches[i];
        const std::size_t indexCount = batch.indices.size();
        // Advanced before the skip below, so the start of this batch is `firstIndex - indexCount`.
        // After batches of 6 and 12 indices it is 18, and the second starts at (18 - 12) * 2 = 12
        // bytes.
        firstIndex += indexCount;
        if (indexCount == 0) {
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, textureName(batch.texture));
        // Untextured batches sample the 1 x 1 white texture, hence a size of 1 by 1.
        const float texelsWide = batch.texture ? static_cast<float>(batch.texture->getPixelsWide()) : 1.0f;
        const float texelsHigh = batch.texture ? static_cast<float>(batch.texture->getPixelsHigh()) : 1.0f;
        glUniform2f(m_texels, texelsWide, texelsHigh);
        glUniform2f(m_vertexTexels, texelsWide, texelsHigh);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>((firstIndex - indexCount) * sizeof(std::uint16_t)));
        ++m_stats.drawCalls;
    }
    m_stats.vertices += m_vertices.size();
    m_stats.indices += m_indices.size();
    clearBatches();
}

void GlesRenderer::endFrame() {
    if (m_program == 0) {
        return;
    }
    flush();
    // std::unique drops only neighbouring repeats, so equal pointers must be brought together
    // first. The pointers are compared and never followed, so a texture released during the frame
    // does no harm here.
    std::sort(m_frameTextures.begin(), m_frameTextures.end());
    m_stats.distinctTextures = static_cast<std::size_t>(
        std::unique(m_frameTextures.begin(), m_frameTextures.end()) - m_frameTextures.begin());
    m_lastStats = m_stats;
}

// Reads the current framebuffer, so what is still queued is missing from it; call it after
// `endFrame`. Before the first frame, or when GL reports an error, the image comes back empty.
Image GlesRenderer::readPixels() const {
    Image image;
    if (m_width <= 0 || m_height <= 0) {
        return image;
    }
    image.width = m_width;
    image.height = m_height;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(m_width) * m_height * 4);
    clearGlErrors();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) {
        logPrint(LogPriority::Error, kTag, "the frame cannot be read back");
        return Image();
    }
    // GL's rows start at the bottom; an Image's at the top.
    image.rgba.resize(bottomUp.size());
    const std::size_t rowBytes = static_cast<std::size_t>(m_width) * 4;
    for (int y = 0; y < m_height; ++y) {
        // In a frame three rows high, the image's row 0 comes from GL's row 2, row 1 from row 1
        // and row 2 from row 0. Rows of four-byte pixels need no padding at the pack alignment of
        // 4, so `rowBytes` is the exact distance between them.
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * rowBytes,
                    bottomUp.data() + static_cast<std::size_t>(m_height - 1 - y) * rowBytes, rowBytes);
    }
    return image;
}

// Adds up the pixel bytes noted at upload; the one white texel is not counted.
std::size_t GlesRenderer::getTextureBytes() const {
    std::size_t bytes = 0;
    for (const auto& [texture, uploaded] : m_textures) {
        bytes += uploaded.bytes;
    }
    return bytes;
}

// Counts capacities, not sizes, because vectors keep their memory between frames. The loop takes
// in all of `m_batches`, including entries past `m_batchCount` that wait for reuse.
std::size_t GlesRenderer::getBufferBytes() const {
    std::size_t batchBytes = m_batches.capacity() * sizeof(Batch);
    for (const Batch& batch : m_batches) {
        batchBytes += batch.indices.capacity() * sizeof(std::uint16_t);
    }
    return m_vertexBufferBytes + m_indexBufferBytes + m_vertices.capacity() * sizeof(GpuVertex) +
           m_indices.capacity() * sizeof(std::uint16_t) + m_vertexUses.capacity() * sizeof(std::uint32_t) +
           batchBytes;
}

}  // namespace engine

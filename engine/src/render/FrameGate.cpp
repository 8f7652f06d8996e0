/*
 * Records the draw calls of a frame and passes them to the real renderer only when they differ
 * from the frame shown last. `record` hands out `m_recording` as a renderer to draw into;
 * `present` compares it with `m_presented`, then either reports a still frame or replays the
 * recording and swaps the two. Textures are compared by address, so those of the shown frame are
 * kept referenced, which stops a new texture from taking over the address of a freed one.
 */
#include "engine/render/FrameGate.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "engine/io/Texture.h"

namespace engine {

namespace {

// Compared as bytes: a changed bit is a changed frame, and no padding may hide in the structures.
static_assert(std::is_trivially_copyable_v<Vertex> && sizeof(Vertex) == 5 * sizeof(float),
              "Vertex holds two points and a colour, without padding");
static_assert(sizeof(AffineTransform) == 6 * sizeof(float) && sizeof(Size) == 2 * sizeof(float) &&
                  sizeof(Color4B) == 4,
              "the frame setup's parts hold no padding");

// Stricter than `==` on floats: 0.0 and -0.0 count as different, which at worst draws a frame once
// more.
template <typename T>
bool sameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <typename T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    // An empty vector may return a null `data()`, which must not reach `memcmp`.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool sameSetup(const FrameSetup& a, const FrameSetup& b) {
    return sameBytes(a.framePixels, b.framePixels) && sameBytes(a.pointsToPixels, b.pointsToPixels) &&
           a.clearColor == b.clearColor;
}

}  // namespace

void DrawList::beginFrame(const FrameSetup& setup) {
    m_setup = setup;
    // Clearing keeps the capacity, so later frames of similar size need no new allocation.
    m_draws.clear();
    m_vertices.clear();
    m_indices.clear();
}

void DrawList::drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                             const std::uint16_t* indices, std::size_t indexCount) {
    m_draws.push_back(
        {texture, static_cast<std::uint32_t>(vertexCount), static_cast<std::uint32_t>(indexCount)});
    // Vertices and indices are copied, so the caller may reuse its arrays at once. Indices stay
    // relative to the first vertex of their own call.
    m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
    m_indices.insert(m_indices.end(), indices, indices + indexCount);
}

void DrawList::replay(Renderer& target) const {
    target.beginFrame(m_setup);
    const Vertex* vertices = m_vertices.data();
    const std::uint16_t* indices = m_indices.data();
    // A draw stores only counts, so its data is found by walking in recording order. After a first
    // draw of 4 vertices and 6 indices, the second starts at vertex 4 and index 6.
    for (const Draw& draw : m_draws) {
        target.drawTriangles(draw.texture, vertices, draw.vertexCount, indices, draw.indexCount);
        vertices += draw.vertexCount;
        indices += draw.indexCount;
    }
    target.endFrame();
}

bool DrawList::isSameFrameAs(const DrawList& other) const {
    if (!sameSetup(m_setup, other.m_setup) || m_draws.size() != other.m_draws.size()) {
        return false;
    }
    // The per-draw counts have to match as well, because equal flat arrays could be split into
    // draws differently. These cheap checks also run before the large byte comparisons.
    for (std::size_t i = 0; i < m_draws.size(); ++i) {
        const Draw& a = m_draws[i];
        const Draw& b = other.m_draws[i];
        if (a.texture != b.texture || a.vertexCount != b.vertexCount || a.indexCount != b.indexCount) {
            return false;
        }
    }
    return sameBytes(m_indices, other.m_indices) && sameBytes(m_vertices, other.m_vertices);
}

FrameGate::FrameGate() = default;

FrameGate::~FrameGate() = default;

Renderer& FrameGate::record(const FrameSetup& setup) {
    m_recording.beginFrame(setup);
    return m_recording;
}

bool FrameGate::present(Renderer& target) {
    // On a still frame `m_presented` and its held textures stay as they are, and the recording is
    // overwritten by the next `record`.
    if (!m_mustDraw && m_recording.isSameFrameAs(m_presented)) {
        target.stillFrame();
        return false;
    }
    m_recording.replay(target);
    // The frame just replayed becomes the one to compare with, and the old one's buffers serve the
    // next recording.
    std::swap(m_recording, m_presented);
    // Held before the old ones are let go, so that a texture in both frames never reaches zero.
    m_nextHeldTextures.clear();
    for (std::size_t i = 0; i < m_presented.getDrawCount(); ++i) {
        const Texture* texture = m_presented.getTexture(i);
        // Only neighbouring repeats are skipped: textures A, A, B, A are held as A, B, A. The
        // extra reference does no harm and saves a search.
        if (texture && (m_nextHeldTextures.empty() || m_nextHeldTextures.back().get() != texture)) {
            // Holding a reference changes nothing a renderer reads.
            m_nextHeldTextures.emplace_back(const_cast<Texture*>(texture));
        }
    }
    m_heldTextures.swap(m_nextHeldTextures);
    m_nextHeldTextures.clear();
    m_mustDraw = false;
    return true;
}

}  // namespace engine

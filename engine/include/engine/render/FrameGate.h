#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

/// A frame's draws exactly as a renderer receives them: the frame's setup, then each draw's texture,
/// vertices (positions, texture coordinates, colours) and indices, in painter's order. Since every draw
/// blends "source over" and nothing else reaches a renderer, two frames whose lists are equal look the
/// same on every renderer.
class DrawList final : public Renderer {
public:
    /// Forgets the previous frame and records `setup`.
    void beginFrame(const FrameSetup& setup) override;
    /// Nothing to finish: the list is complete.
    void endFrame() override {}
    /// Appends one draw (the texture by identity; the vertices and indices copied).
    void drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount) override;

    /// Hands the recorded frame to `target`: its `beginFrame`, each draw, its `endFrame`.
    void replay(Renderer& target) const;
    /// True when both lists hold the same setup and draws, bit for bit.
    bool isSameFrameAs(const DrawList& other) const;
    /// Number of draws recorded.
    std::size_t getDrawCount() const { return m_draws.size(); }
    /// The texture of draw `index` (null for an untextured draw).
    const Texture* getTexture(std::size_t index) const { return m_draws[index].texture; }

private:
    struct Draw {
        const Texture* texture;
        std::uint32_t vertexCount;
        std::uint32_t indexCount;
    };

    FrameSetup m_setup;
    std::vector<Draw> m_draws;
    std::vector<Vertex> m_vertices;
    std::vector<std::uint16_t> m_indices;
};

/// Keeps a still picture from being drawn again. A frame is recorded into `record()`, and `present`
/// draws it onto the real renderer only when it differs from the last frame presented (or `invalidate`
/// was called since): a frame that would look the same is neither drawn nor presented, as its pixels are
/// still on the surface. The textures of the presented frame are held, so that a texture's identity
/// stands for its pixels for as long as it is compared.
class FrameGate {
public:
    FrameGate();
    ~FrameGate();
    FrameGate(const FrameGate&) = delete;
    FrameGate& operator=(const FrameGate&) = delete;

    /// Starts recording a new frame with `setup`; the returned renderer takes its draws.
    Renderer& record(const FrameSetup& setup);
    /// Draws and presents the recorded frame onto `target` when it must be: true when it did.
    bool present(Renderer& target);
    /// The next frame is drawn whatever it looks like (the surface lost or remade its picture, or
    /// something drew on it behind the gate's back).
    void invalidate() { m_mustDraw = true; }
    /// True until a frame is presented after `invalidate` (and before the first frame).
    bool mustDraw() const { return m_mustDraw; }

private:
    DrawList m_recording;
    DrawList m_presented;
    std::vector<RefPtr<Texture>> m_heldTextures;
    std::vector<RefPtr<Texture>> m_nextHeldTextures;  // storage kept from frame to frame
    bool m_mustDraw = true;
};

}  // namespace engine

#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

/// A renderer that draws nothing and records what it was asked to draw; tests read the record.
class NullRenderer : public Renderer {
public:
    /// One recorded `drawTriangles` call.
    struct DrawCall {
        /// Texture drawn with (not owned; null for untextured draws).
        const Texture* texture = nullptr;
        /// Number of vertices handed over.
        std::size_t vertexCount = 0;
        /// Number of indices handed over.
        std::size_t indexCount = 0;
        /// Axis-aligned box around the vertices, in points.
        Rect bounds;
        /// Colour of the first vertex.
        Color4B color;
    };

    void beginFrame(const FrameSetup& setup) override;
    void endFrame() override;
    void stillFrame() override { ++m_stillFrameCount; }
    void drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount) override;

    /// Draw calls of the frame in progress, or of the last finished one, in drawing order.
    const std::vector<DrawCall>& getDrawCalls() const { return m_drawCalls; }
    /// Number of frames begun so far.
    std::size_t getFrameCount() const { return m_frameCount; }
    /// Number of still frames (frames not drawn, the picture unchanged) so far.
    std::size_t getStillFrameCount() const { return m_stillFrameCount; }
    /// Number of draw calls over all frames.
    std::size_t getTotalDrawCalls() const { return m_totalDrawCalls; }
    /// Setup of the last frame begun.
    const FrameSetup& getLastFrameSetup() const { return m_lastSetup; }
    /// True between `beginFrame` and `endFrame`.
    bool isInFrame() const { return m_isInFrame; }

private:
    std::vector<DrawCall> m_drawCalls;
    std::size_t m_frameCount = 0;
    std::size_t m_totalDrawCalls = 0;
    std::size_t m_stillFrameCount = 0;
    FrameSetup m_lastSetup;
    bool m_isInFrame = false;
};

}  // namespace engine

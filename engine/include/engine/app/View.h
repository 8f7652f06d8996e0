#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Event.h"
#include "engine/render/GLContextAttrs.h"

namespace engine {

/// How the design resolution is fitted to the frame.
enum class ResolutionPolicy {
    /// The design width is kept; the design height becomes ceil(frame height / (frame width / design
    /// width)); both axes use the scale frame width / design width; the viewport is centred on the frame.
    FixedWidth,
};

/// The drawing surface as the engine sees it: its frame size in pixels and the design resolution that
/// maps it to window points. Hosts report touches to it in frame pixels.
class View : public Ref {
public:
    /// A new autoreleased view named `name` with an empty frame (the host sets the frame size).
    static View* create(const std::string& name);
    /// A new autoreleased view named `name` with a frame of `framePixels`.
    static View* createWithFrameSize(const std::string& name, Size framePixels);

    /// The name the view was created with.
    const std::string& getName() const { return m_name; }
    /// Sets the surface size in pixels and re-applies the design resolution, if one was set.
    void setFrameSize(Size framePixels);
    /// The surface size in pixels.
    Size getFrameSize() const { return m_frameSize; }

    /// Fits the design resolution (points) to the frame with `policy`; the frame must not be empty.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    /// The design size after the policy (the window size in points).
    Size getDesignResolutionSize() const { return m_designSize; }
    /// The policy last applied.
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    /// Frame pixels per point, horizontally and vertically.
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    /// Where the design area lies in the frame, in pixels (origin bottom-left).
    Rect getViewPortRect() const { return m_viewPort; }
    /// The part of the design area that is visible, in points.
    Size getVisibleSize() const;
    /// Bottom-left corner of the visible part, in points.
    Vec2 getVisibleOrigin() const;

    /// A frame point (pixels, origin top-left, y down) in window points (origin bottom-left, y up).
    Vec2 convertFramePointToWorld(Vec2 framePixels) const;
    /// Maps window points to frame pixels (origin top-left, y down), for renderers.
    AffineTransform getPointsToFramePixelsTransform() const;

    /// Reports touches in frame pixels to the director's event dispatcher (ids and points pair up).
    void handleTouchesBegin(const std::vector<int>& ids, const std::vector<Vec2>& framePixels);
    /// Reports moves in frame pixels.
    void handleTouchesMove(const std::vector<int>& ids, const std::vector<Vec2>& framePixels);
    /// Reports lifted touches in frame pixels.
    void handleTouchesEnd(const std::vector<int>& ids, const std::vector<Vec2>& framePixels);
    /// Reports cancelled touches in frame pixels.
    void handleTouchesCancel(const std::vector<int>& ids, const std::vector<Vec2>& framePixels);

    /// Sets the context attributes that hosts use when they create the surface.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    /// The context attributes last set (8/8/8/8, depth 24, stencil 8 by default).
    static GLContextAttrs getGLContextAttrs();

private:
    View() = default;
    void applyPolicy();
    void handleTouches(Event::Phase phase, const std::vector<int>& ids, const std::vector<Vec2>& framePixels);

    std::string m_name;
    Size m_frameSize;
    Size m_requestedDesignSize;
    Size m_designSize;
    ResolutionPolicy m_policy = ResolutionPolicy::FixedWidth;
    bool m_hasDesignResolution = false;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    Rect m_viewPort;
};

}  // namespace engine

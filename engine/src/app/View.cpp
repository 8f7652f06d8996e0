/*
 * Maps between the frame in pixels and the design area in points, and passes touches on in points.
 * Setting the frame size or the design resolution recomputes scale, design size and viewport in
 * applyPolicy; the conversions only read these results. Frame pixels count down from the top,
 * points count up from the bottom, so both conversions flip y. Touches of all four phases go
 * through one path to the director's event dispatcher.
 */
#include "engine/app/View.h"

#include <cassert>
#include <cmath>

#include "engine/app/Director.h"
#include "engine/base/CreateAutoreleased.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

namespace {
GLContextAttrs g_contextAttrs;
}  // namespace

View* View::create(const std::string& name) {
    return createWithFrameSize(name, Size{});
}

View* View::createWithFrameSize(const std::string& name, Size framePixels) {
    return createAutoreleased(new View(), [&](View& view) {
        view.m_name = name;
        view.setFrameSize(framePixels);
        return true;
    });
}

void View::setFrameSize(Size framePixels) {
    m_frameSize = framePixels;
    applyPolicy();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    assert(width > 0.0f && height > 0.0f && "design resolution must not be empty");
    assert(m_frameSize.width > 0.0f && m_frameSize.height > 0.0f && "set the frame size first");
    m_requestedDesignSize = Size{width, height};
    m_policy = policy;
    m_hasDesignResolution = true;
    applyPolicy();
}

void View::applyPolicy() {
    // Without a design resolution, or with an empty frame, points equal pixels. The scale of 1
    // also keeps convertFramePointToWorld from dividing by zero.
    if (!m_hasDesignResolution || m_frameSize.width <= 0.0f || m_frameSize.height <= 0.0f) {
        m_designSize = m_frameSize;
        m_scaleX = 1.0f;
        m_scaleY = 1.0f;
        m_viewPort = Rect{Vec2{}, m_frameSize};
        return;
    }
    // Fixed width. In doubles, so that sizes that divide evenly (960 * 320 / 640) stay whole before
    // rounding up.
    const double scale = static_cast<double>(m_frameSize.width) / m_requestedDesignSize.width;
    const double height =
        static_cast<double>(m_frameSize.height) * m_requestedDesignSize.width / m_frameSize.width;
    // A 750 x 1334 frame with a design width of 320 gives a scale of 2.34375 and a height of
    // 569.17, rounded up to 570. The small subtraction keeps a whole result with a tiny excess
    // from growing by a full point.
    m_designSize = Size{m_requestedDesignSize.width, static_cast<float>(std::ceil(height - 1e-6))};
    m_scaleX = static_cast<float>(scale);
    m_scaleY = static_cast<float>(scale);
    const double viewPortWidth = m_designSize.width * scale;
    const double viewPortHeight = m_designSize.height * scale;
    // In that example the viewport is 1335.94 pixels high, so its y origin is about -0.97: the
    // overhang is shared between top and bottom.
    m_viewPort = Rect{static_cast<float>((m_frameSize.width - viewPortWidth) / 2.0),
                      static_cast<float>((m_frameSize.height - viewPortHeight) / 2.0),
                      static_cast<float>(viewPortWidth), static_cast<float>(viewPortHeight)};
}

Size View::getVisibleSize() const {
    return m_designSize;
}

Vec2 View::getVisibleOrigin() const {
    return Vec2{};
}

Vec2 View::convertFramePointToWorld(Vec2 framePixels) const {
    // In a 640 x 960 frame at scale 2 with the viewport at zero, pixel (320, 0) becomes point
    // (160, 480).
    const float yUp = m_frameSize.height - framePixels.y;
    return Vec2{(framePixels.x - m_viewPort.origin.x) / m_scaleX, (yUp - m_viewPort.origin.y) / m_scaleY};
}

AffineTransform View::getPointsToFramePixelsTransform() const {
    AffineTransform t;
    t.a = m_scaleX;
    t.d = -m_scaleY;
    t.tx = m_viewPort.origin.x;
    // The inverse of convertFramePointToWorld: point y = 0 lands on the viewport's bottom edge,
    // and a larger y moves up the frame.
    t.ty = m_frameSize.height - m_viewPort.origin.y;
    return t;
}

void View::handleTouches(Event::Phase phase, const std::vector<int>& ids,
                         const std::vector<Vec2>& framePixels) {
    assert(ids.size() == framePixels.size() && "one location per touch identifier");
    std::vector<TouchPoint> points;
    // With lists of unequal length, where asserts are off, only the complete pairs are used.
    const std::size_t count = std::min(ids.size(), framePixels.size());
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        points.push_back(TouchPoint{ids[i], convertFramePointToWorld(framePixels[i])});
    }
    Director::getInstance()->getEventDispatcher()->dispatchTouches(phase, points);
}

void View::handleTouchesBegin(const std::vector<int>& ids, const std::vector<Vec2>& framePixels) {
    handleTouches(Event::Phase::Began, ids, framePixels);
}

void View::handleTouchesMove(const std::vector<int>& ids, const std::vector<Vec2>& framePixels) {
    handleTouches(Event::Phase::Moved, ids, framePixels);
}

void View::handleTouchesEnd(const std::vector<int>& ids, const std::vector<Vec2>& framePixels) {
    handleTouches(Event::Phase::Ended, ids, framePixels);
}

void View::handleTouchesCancel(const std::vector<int>& ids, const std::vector<Vec2>& framePixels) {
    handleTouches(Event::Phase::Cancelled, ids, framePixels);
}

void View::setGLContextAttrs(const GLContextAttrs& attrs) {
    g_contextAttrs = attrs;
}

GLContextAttrs View::getGLContextAttrs() {
    return g_contextAttrs;
}

}  // namespace engine

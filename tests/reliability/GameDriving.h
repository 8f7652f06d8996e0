#pragma once

#include "ScreenOf.h"
#include "autoplay/Autoplayer.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

namespace reliability {

using testsupport::screenOf;

/// The autoplayer's touches, injected through a harness (not owned; it must outlive this object).
class HarnessTouches : public autoplay::TouchHost {
public:
    explicit HarnessTouches(engine::HeadlessHarness& harness) : m_harness(harness) {}
    void touchBegan(int id, engine::Vec2 point) override { m_harness.touchBegan(id, point); }
    void touchMoved(int id, engine::Vec2 point) override { m_harness.touchMoved(id, point); }
    void touchEnded(int id, engine::Vec2 point) override { m_harness.touchEnded(id, point); }

private:
    engine::HeadlessHarness& m_harness;
};

}  // namespace reliability

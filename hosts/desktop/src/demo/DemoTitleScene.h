#pragma once

#include "engine/scene/Scene.h"

namespace desktop {

/// The demo's first screen: a parking lot with three cars and a start button that fades to the lot.
class DemoTitleScene : public engine::Scene {
public:
    /// A new autoreleased title; `visits` counts the earlier title screens of a walk-through, which ends
    /// on the second visit.
    static DemoTitleScene* create(bool isWalkingThrough, int visits);

    void onEnterTransitionDidFinish() override;

private:
    DemoTitleScene() = default;
    bool initWithWalk(bool isWalkingThrough, int visits);
    void startTouched();

    bool m_isWalkingThrough = false;
    int m_visits = 0;
};

}  // namespace desktop

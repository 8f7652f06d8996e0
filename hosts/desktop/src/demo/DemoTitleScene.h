#pragma once

#include "DemoScene.h"

namespace desktop {

/// The demo's first screen: a parking lot with three cars and a start button that fades to the lot.
class DemoTitleScene : public DemoScene {
public:
    /// A new autoreleased title; `visits` counts the screens a walk-through has shown, and a walk ends on
    /// its second title.
    static DemoTitleScene* create(bool isWalkingThrough, int visits) {
        return make<DemoTitleScene>(isWalkingThrough, visits);
    }

    bool init() override;
    void onEnterTransitionDidFinish() override;

private:
    friend class DemoScene;
    DemoTitleScene() = default;
    void startTouched();
};

}  // namespace desktop

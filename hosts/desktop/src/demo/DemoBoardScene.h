#pragma once

#include "DemoScene.h"

namespace desktop {

/// The demo's second screen: cars sliding along their axes, one turned inside a squashed parent (the
/// transforms the renderer must follow), and a back button that fades to the title.
class DemoBoardScene : public DemoScene {
public:
    /// A new autoreleased lot; `visits` is handed on to the next title.
    static DemoBoardScene* create(bool isWalkingThrough, int visits) {
        return make<DemoBoardScene>(isWalkingThrough, visits);
    }

    bool init() override;
    void onEnterTransitionDidFinish() override;

private:
    friend class DemoScene;
    DemoBoardScene() = default;
    void backTouched();
};

}  // namespace desktop

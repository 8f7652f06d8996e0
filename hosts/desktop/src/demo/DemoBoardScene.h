#pragma once

#include "engine/scene/Scene.h"

namespace desktop {

/// The demo's second screen: cars sliding along their axes, one turned inside a squashed parent (the
/// transforms the renderer must follow), and a back button that fades to the title.
class DemoBoardScene : public engine::Scene {
public:
    /// A new autoreleased lot; `visits` is handed back to the next title.
    static DemoBoardScene* create(bool isWalkingThrough, int visits);

    void onEnterTransitionDidFinish() override;

private:
    DemoBoardScene() = default;
    bool initWithWalk(bool isWalkingThrough, int visits);
    void backTouched();

    bool m_isWalkingThrough = false;
    int m_visits = 0;
};

}  // namespace desktop

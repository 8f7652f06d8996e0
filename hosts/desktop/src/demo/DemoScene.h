#pragma once

#include "engine/scene/Scene.h"

namespace desktop {

/// What the demo's screens share: whether the demo presses its own buttons, how many screens the walk has
/// shown, and the fade (with the button sound) from one screen to the next.
class DemoScene : public engine::Scene {
protected:
    /// A new autoreleased screen of type `T` (whose `init` builds it), or null.
    template <typename T>
    static T* make(bool isWalkingThrough, int visits) {
        auto* scene = new T();
        scene->m_isWalkingThrough = isWalkingThrough;
        scene->m_visits = visits;
        if (!scene->init()) {
            scene->release();
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }

    bool isWalkingThrough() const { return m_isWalkingThrough; }
    int getVisits() const { return m_visits; }
    /// Plays the button sound and fades to `next` in half a second.
    void fadeTo(engine::Scene* next);

private:
    bool m_isWalkingThrough = false;
    int m_visits = 0;
};

}  // namespace desktop

#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"

namespace engine {

class Sprite;

/// Plays an `Animation` on a sprite: over loops × frames × delay seconds, frame k of the whole run is
/// shown from k × delay on. When it ends (or is stopped) with the animation's restore flag set, the
/// sprite shows the frame it had before; otherwise it keeps the last frame. Runs only on sprites.
class Animate : public ActionInterval {
public:
    /// A new autoreleased action playing `animation` (retained); null for a null animation.
    static Animate* create(Animation* animation);

    /// Second construction phase: the duration is loops × frames × delay.
    bool initWithAnimation(Animation* animation);
    /// The animation played.
    Animation* getAnimation() const { return m_animation.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

private:
    Animate() = default;

    RefPtr<Animation> m_animation;
    RefPtr<SpriteFrame> m_originalFrame;
    std::string m_originalFrameName;
    Sprite* m_sprite = nullptr;
    long m_shownIndex = -1;
};

}  // namespace engine

#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

class LayerColor;

/// A scene change through a colour: the outgoing scene fades to the colour during the first half of the
/// duration, then the incoming scene fades in from it. Hand it to `Director::replaceScene`.
///
/// While it runs, touch dispatch is off. The incoming scene gets `onEnter` when the transition starts and
/// `onEnterTransitionDidFinish` when it ends; the outgoing scene gets `onExitTransitionDidStart` at the
/// start and `onExit` (with cleanup) at the end. Both scenes' actions and callbacks go on meanwhile.
class TransitionFade : public Scene {
public:
    /// A new autoreleased transition to `scene` lasting `durationSeconds` through `color` (black by default).
    static TransitionFade* create(float durationSeconds, Scene* scene, Color3B color = Color3B::black());

    /// Second construction phase of `create`.
    bool initWithDuration(float durationSeconds, Scene* scene, Color3B color);

    /// The scene that comes in (retained).
    Scene* getInScene() const { return m_inScene.get(); }
    /// The scene that goes out (retained; taken from the director when the transition starts), or null.
    Scene* getOutScene() const { return m_outScene.get(); }
    /// Whole duration in seconds.
    float getDuration() const { return m_durationSeconds; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    /// Called by the director when the transition stops being the running scene, before its `onExit`:
    /// the outgoing scene exits and is cleaned up, the incoming one finishes entering, touches come back.
    /// Also used when another scene change cuts the transition short.
    void handOver();

protected:
    TransitionFade();
    ~TransitionFade() override;

private:
    void showIncoming();
    void finish();

    RefPtr<Scene> m_inScene;
    RefPtr<Scene> m_outScene;
    RefPtr<LayerColor> m_overlay;
    float m_durationSeconds = 0.0f;
    bool m_isShowingIncoming = false;
    bool m_isHandedOver = false;
};

}  // namespace engine

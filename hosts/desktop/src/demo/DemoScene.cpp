/*
 * Gives button presses on the demo's screens one sound and wraps the next scene in a timed fade.
 */
#include "DemoScene.h"

#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/TransitionFade.h"

namespace desktop {

void DemoScene::fadeTo(engine::Scene* next) {
    engine::AudioEngine::getInstance().playEffect("SE_Enter.wav");
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, next));
}

}  // namespace desktop

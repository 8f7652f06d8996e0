/*
 * Checks when isScreenReady calls a scene settled: finite actions anywhere below it hold it back,
 * endless ones do not. The test builds a small tree of nodes, runs actions on the deepest one and
 * moves time on through the harness.
 */
#include "ScreenReady.h"

#include <gtest/gtest.h>

#include "engine/action/DelayTime.h"
#include "engine/action/FadeTo.h"
#include "engine/action/MoveBy.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

namespace desktop {
namespace {

TEST(ScreenReadyTest, AScreenIsReadyOnceOnlyEndlessActionsRunInItsTree) {
    engine::HeadlessHarness harness;
    engine::Scene* screen = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(screen);
    engine::Node* layer = engine::Node::create();
    engine::Node* caption = engine::Node::create();
    screen->addChild(layer);
    layer->addChild(caption);
    // A RepeatForever never finishes, so a check that waited for it would never report a screen
    // with a blinking caption as ready.
    caption->runAction(engine::RepeatForever::create(engine::FadeTo::create(0.5f, 51)));
    EXPECT_TRUE(isScreenReady(*screen)) << "a blinking caption alone";
    // An intro two levels down: a wait, then a slide.
    caption->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5f), engine::MoveBy::create(0.5f, engine::Vec2{10.0f, 0.0f})}));
    EXPECT_FALSE(isScreenReady(*screen));
    // The sequence lasts 0.5 + 0.5 = 1.0 seconds. At 0.9 the slide is still running; 0.2 more
    // makes 1.1, past its end, while the blinking goes on.
    harness.advance(0.9);
    EXPECT_FALSE(isScreenReady(*screen));
    harness.advance(0.2);
    EXPECT_TRUE(isScreenReady(*screen));
}

}  // namespace
}  // namespace desktop

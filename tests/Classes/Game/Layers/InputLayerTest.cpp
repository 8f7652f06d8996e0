/*
 * Sends touches through a headless harness into an InputLayer on a running scene and compares what
 * reaches its delegate, as strings in order of arrival. The fixture wires a recording delegate to
 * the layer before the scene runs, so every test starts with an empty list and no followed finger.
 * Together the tests hold one rule: a finger going down is forwarded and becomes the followed one,
 * while moves, lifts and cancels of other fingers are dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Layers/InputLayer.h"
#include "Game/Layers/InputLayerDelegate.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

namespace {

using engine::Event;
using engine::Vec2;

// Records what reaches the board's side of the input layer.
class RecordingDelegate : public InputLayerDelegate {
public:
    void touchBegan(const Vec2& p) override { record("began", p); }
    void touchMoved(const Vec2& p) override { record("moved", p); }
    void touchEnded(const Vec2& p) override { record("ended", p); }

    std::vector<std::string> calls;

private:
    // Cuts the coordinates to whole numbers so a call can be matched as exact text: touchBegan
    // with Vec2{10, 20} is kept as "began 10,20". A fractional part would be lost here.
    void record(const char* what, const Vec2& p) {
        calls.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                        std::to_string(static_cast<int>(p.y)));
    }
};

class InputLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Scene* scene = engine::Scene::create();
        m_layer = InputLayer::create();
        ASSERT_NE(m_layer, nullptr);
        m_layer->setDelegate(&m_delegate);
        scene->addChild(m_layer, 2, 2);
        engine::Director::getInstance()->runWithScene(scene);
    }

    // Declared first, so it is built before the members below and destroyed after them.
    engine::HeadlessHarness m_harness;
    RecordingDelegate m_delegate;
    InputLayer* m_layer = nullptr;
};

TEST_F(InputLayerTest, EveryFingerDownIsForwardedAndTheLastIsFollowed) {
    EXPECT_EQ(m_layer->getTouchId(), -1);
    m_harness.touches(Event::Phase::Began, {{1, Vec2{10, 20}}, {2, Vec2{30, 40}}});
    m_harness.touches(Event::Phase::Moved, {{1, Vec2{11, 21}}});
    // Both fingers move in one batch, but finger 2 went down last, so only "moved 31,41" comes
    // out.
    m_harness.touches(Event::Phase::Moved, {{1, Vec2{12, 22}}, {2, Vec2{31, 41}}});
    m_harness.touches(Event::Phase::Ended, {{1, Vec2{12, 22}}});
    m_harness.touches(Event::Phase::Ended, {{2, Vec2{32, 42}}});
    EXPECT_EQ(m_delegate.calls,
              (std::vector<std::string>{"began 10,20", "began 30,40", "moved 31,41", "ended 32,42"}));
    EXPECT_EQ(m_layer->getTouchId(), 2) << "kept after the lift";
}

TEST_F(InputLayerTest, ASecondFingerTakesOverTheDrag) {
    m_harness.touchBegan(1, Vec2{10, 20});
    m_harness.touchMoved(1, Vec2{10, 30});
    m_harness.touchBegan(2, Vec2{50, 60});
    // Finger 2 has taken over at 50,60, so this move and the later lift of finger 1 leave no
    // entry.
    m_harness.touchMoved(1, Vec2{10, 40});
    m_harness.touchMoved(2, Vec2{50, 70});
    m_harness.touchEnded(1, Vec2{10, 40});
    m_harness.touchEnded(2, Vec2{50, 80});
    EXPECT_EQ(m_delegate.calls, (std::vector<std::string>{"began 10,20", "moved 10,30", "began 50,60",
                                                          "moved 50,70", "ended 50,80"}));
}

// A cancelled touch (a call, the notification shade, palm rejection) ends the followed finger as its
// lift; the cancel of another finger is ignored like its lift.
TEST_F(InputLayerTest, CancelOfTheFollowedFingerIsForwardedAsItsLift) {
    m_harness.touchBegan(1, Vec2{10, 20});
    m_harness.touchBegan(2, Vec2{50, 60});
    m_harness.touchCancelled(1, Vec2{10, 30});
    m_harness.touchCancelled(2, Vec2{50, 70});
    EXPECT_EQ(m_delegate.calls, (std::vector<std::string>{"began 10,20", "began 50,60", "ended 50,70"}));
}

TEST_F(InputLayerTest, NullDelegateForwardsNothing) {
    m_layer->setDelegate(nullptr);
    m_harness.touchBegan(2, Vec2{10, 20});
    m_harness.touchEnded(2, Vec2{10, 20});
    m_harness.touchBegan(3, Vec2{10, 20});
    m_harness.touchCancelled(3, Vec2{10, 20});
    EXPECT_TRUE(m_delegate.calls.empty());
    // The layer goes on following fingers without a delegate: 3 is the last one that went down.
    EXPECT_EQ(m_layer->getTouchId(), 3);
}

TEST_F(InputLayerTest, LeavingTheScreenRemovesTheListener) {
    EXPECT_EQ(engine::Director::getInstance()->getEventDispatcher()->getListenerCount(m_layer), 1u);
    // The extra reference keeps the layer alive after its parent lets go, so it can still be
    // looked up in the dispatcher. The release below gives it back.
    m_layer->retain();
    m_layer->removeFromParent();
    EXPECT_EQ(engine::Director::getInstance()->getEventDispatcher()->getListenerCount(m_layer), 0u);
    m_layer->release();
}

}  // namespace

/*
 * Checks actions by running them on a node in a live scene and stepping a headless engine frame by
 * frame. A test gives the node an action, advances the harness by frames or seconds, then reads
 * position, rotation, opacity, callback counters or the number of running actions. Time moves only
 * through the harness, so results depend on exact frame counts and not on the wall clock.
 * Callbacks capture local counters by reference, so those locals must outlive any action that may
 * still call back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseExponentialOut.h"
#include "engine/action/EaseIn.h"
#include "engine/action/EaseOut.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/FadeTo.h"
#include "engine/action/Hide.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Place.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/Repeat.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/RotateTo.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Show.h"
#include "engine/action/Spawn.h"
#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

namespace engine {
namespace {

// Puts one empty node into a running scene for each test. The harness is a member, so it is built
// before the constructor body asks the Director to run a scene. The scene holds the node; `node`
// is a plain pointer, and tests that take the node out of the scene hold a RefPtr of their own.
class ActionTest : public ::testing::Test {
protected:
    ActionTest() {
        Director::getInstance()->runWithScene(Scene::create());
        node = Node::create();
        Director::getInstance()->getRunningScene()->addChild(node);
    }

    HeadlessHarness harness;
    Node* node = nullptr;
};

// The clear banner's sequence: in, wait, out, then the end-of-game call.
Sequence* bannerSequence(int& calls) {
    // The parts add up to 0.25 + 0.75 + 0.25 = 1.25 s, and the call itself takes no time. The
    // lambda keeps a reference to `calls`, so the sequence must be finished or stopped before that
    // counter goes out of scope.
    return Sequence::create(MoveTo::create(0.25f, Vec2{160, 0}), DelayTime::create(0.75f),
                            MoveTo::create(0.25f, Vec2{-50, 0}), CallFunc::create([&calls] { ++calls; }));
}

struct TimingCase {
    const char* name;
    std::vector<float> pattern;  // frame times, repeated
    int expectedFrame;           // 1-based frame in which the call runs
};

TEST_F(ActionTest, SequenceOfOneAndAQuarterSecondsEndsOnceAtTheRightFrame) {
    // The expected frame is the first at which the summed times reach 1.25 s. At 30 fps that is
    // 37.5 frames, so 38. In the uneven pattern three frames take 0.06 s: 60 frames give 1.20 s,
    // then 1.21, 1.23 and 1.26 s, so frame 63. The single 2 s frame has to pass through all four
    // parts at once.
    const std::vector<TimingCase> cases = {
        {"60 fps", {1.0f / 60.0f}, 75},
        {"30 fps", {1.0f / 30.0f}, 38},
        {"uneven 10/20/30 ms", {0.010f, 0.020f, 0.030f}, 63},
        {"one long frame", {2.0f}, 1},
        {"quarter seconds", {0.25f}, 5},
    };
    for (const TimingCase& c : cases) {
        int calls = 0;
        // The counter is new for each case, so no sequence from the case before may survive
        // holding a reference to the old one.
        node->stopAllActions();
        node->runAction(bannerSequence(calls));
        double elapsed = 0.0;
        int frame = 0;
        int callFrame = 0;
        // The loop goes on well after the call, so a second call would show up in the final count.
        while (frame < 400) {
            const float dt = c.pattern[frame % c.pattern.size()];
            harness.stepBy(dt);
            elapsed += dt;
            ++frame;
            // Records only the first frame in which the count is 1; `callFrame` stays 0 if the
            // call never comes, which fails the comparison below.
            if (calls == 1 && callFrame == 0) {
                callFrame = frame;
                // The call comes in the first frame whose accumulated time reaches 1.25 s.
                EXPECT_GE(elapsed + 1e-5, 1.25) << c.name;
                // Without the last frame the time must still be short of 1.25 s, so the call was
                // not a frame late. The small tolerance in the check before it absorbs float
                // rounding of the frame times.
                EXPECT_LT(elapsed - dt, 1.25) << c.name;
            }
        }
        EXPECT_EQ(callFrame, c.expectedFrame) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(node->getPosition(), (Vec2{-50, 0})) << c.name;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(ActionTest, ZeroLengthMoveThenDelayWaitsTheWholeDelay) {
    int calls = 0;
    node->runAction(Sequence::create(MoveTo::create(0.0f, Vec2{10, 20}), DelayTime::create(0.1f),
                                     CallFunc::create([&calls] { ++calls; })));
    harness.step(1);
    EXPECT_EQ(node->getPosition(), (Vec2{10, 20})) << "the instant move happens in the first frame";
    // Five frames have now passed, about 0.083 s, so the delay is still running. The instant move
    // used up none of the first frame's time, which counts in full towards the delay.
    harness.step(4);
    EXPECT_EQ(calls, 0);
    harness.step(1);
    EXPECT_EQ(calls, 1) << "0.1 s at 60 fps is six frames";
}

TEST_F(ActionTest, RunOfZeroLengthActionsCompletesInOneFrame) {
    std::vector<std::string> log;
    // Mixes instant actions, zero-length interval actions and a nested sequence, since none of
    // them may cost a frame. Place sets x to 5 and the zero-length MoveBy adds 1, so x = 6 also
    // proves that they ran in order.
    node->runAction(Sequence::create(
        {CallFunc::create([&] { log.push_back("a"); }), Place::create(Vec2{5, 5}),
         MoveBy::create(0.0f, Vec2{1, 0}), Hide::create(), RotateTo::create(0.0f, -90.0f),
         Sequence::create(CallFunc::create([&] { log.push_back("b"); }), DelayTime::create(0.0f)),
         CallFunc::create([&] { log.push_back("c"); })}));
    harness.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(node->getPosition(), (Vec2{6, 5}));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getRotation(), -90.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Further frames must not run any callback again.
    harness.step(3);
    EXPECT_EQ(log.size(), 3u);
}

// One row of the interpolation table. `make` builds the action only when its row runs, and `read`
// picks the property to compare. Both are plain function pointers, so the lambdas in the table
// cannot capture anything.
struct InterpolationCase {
    const char* name;
    FiniteTimeAction* (*make)();
    float (*read)(const Node&);
    float start;
    float half;
    float end;
};

TEST_F(ActionTest, IntervalActionsInterpolateFromTheTargetsStateAndEndExactly) {
    const std::vector<InterpolationCase> cases = {
        {"MoveTo",
         []() -> FiniteTimeAction* {
             // The node starts at x = 20, so halfway is 20 + 80 / 2 = 60. Interpolating from zero
             // would give 50.
             return MoveTo::create(1.0f, Vec2{100, 0});
         },
         [](const Node& n) { return n.getPositionX(); }, 20, 60, 100},
        {"MoveBy",
         []() -> FiniteTimeAction* {
             // A relative move: 20 - 40 = -20 at the end, passing 0 halfway.
             return MoveBy::create(1.0f, Vec2{-40, 0});
         },
         [](const Node& n) { return n.getPositionX(); }, 20, 0, -20},
        {"ScaleTo", []() -> FiniteTimeAction* { return ScaleTo::create(1.0f, 3.0f); },
         [](const Node& n) { return n.getScaleY(); }, 1, 2, 3},
        {"RotateTo short way", []() -> FiniteTimeAction* { return RotateTo::create(1.0f, 270.0f); },
         [](const Node& n) { return n.getRotation(); }, 0, -45, -90},
        {"RotateBy", []() -> FiniteTimeAction* { return RotateBy::create(1.0f, 720.0f); },
         [](const Node& n) { return n.getRotation(); }, 0, 360, 720},
        {"FadeTo", []() -> FiniteTimeAction* { return FadeTo::create(1.0f, 55); },
         [](const Node& n) { return static_cast<float>(n.getOpacity()); }, 255, 155, 55},
        {"FadeOut", []() -> FiniteTimeAction* { return FadeOut::create(1.0f); },
         [](const Node& n) { return static_cast<float>(n.getOpacity()); }, 255, 128, 0},
        {"EaseIn",
         []() -> FiniteTimeAction* {
             // A rate of 2 squares the progress: 0.5 * 0.5 = 0.25, so x is 25 at half time.
             return EaseIn::create(MoveTo::create(1.0f, Vec2{100, 0}), 2.0f);
         },
         [](const Node& n) { return n.getPositionX(); }, 0, 25, 100},
        {"EaseOut",
         []() -> FiniteTimeAction* {
             // The inverse curve takes the root: 0.5 to the power 1/2 is 0.70710678, so x is about
             // 70.71.
             return EaseOut::create(MoveTo::create(1.0f, Vec2{100, 0}), 2.0f);
         },
         [](const Node& n) { return n.getPositionX(); }, 0, 70.710678f, 100},
        {"EaseExponentialOut",
         []() -> FiniteTimeAction* {
             // The curve is 1 - 2^(-10t), which at t = 0.5 is 1 - 1/32 = 0.96875.
             return EaseExponentialOut::create(MoveTo::create(1.0f, Vec2{100, 0}));
         },
         [](const Node& n) { return n.getPositionX(); }, 0, 96.875f, 100},
    };
    // Half-second frames make the first step land on the middle of a 1 s action and the second on
    // its end.
    harness.setFrameSeconds(0.5f);
    for (const InterpolationCase& c : cases) {
        // Rows whose name begins with "Move" start at x = 20 to show that the start is read from
        // the node. The eased moves start at 0 and do not match this prefix test.
        if (std::string(c.name).rfind("Move", 0) == 0) {
            node->setPosition(20, 0);
        } else {
            node->setPosition(0, 0);
        }
        node->setScale(1.0f);
        node->setRotation(0.0f);
        node->setOpacity(255);
        node->runAction(c.make());
        // Running an action must not change the node before the first step.
        EXPECT_NEAR(c.read(*node), c.start, 1e-4) << c.name;
        harness.step(1);
        EXPECT_NEAR(c.read(*node), c.half, 1e-3) << c.name;
        harness.step(1);
        // Compared exactly, unlike the halfway value: the last step has to land on the end value
        // without rounding left over.
        EXPECT_EQ(c.read(*node), c.end) << c.name;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(ActionTest, FadeInAndShowRestoreALook) {
    node->setOpacity(0);
    node->setVisible(false);
    node->runAction(Spawn::create(FadeIn::create(0.1f), Show::create()));
    harness.step(1);
    EXPECT_TRUE(node->isVisible());
    harness.advance(0.1);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionTest, SpawnRunsSideBySideAndEndsWithTheLongest) {
    int calls = 0;
    // The spawn lasts as long as its longer part, 1 s. At 0.5 s the move is complete and the turn
    // is at 45 degrees, and the call has to wait for the turn.
    node->runAction(
        Sequence::create(Spawn::create(MoveBy::create(0.5f, Vec2{30, 0}), RotateBy::create(1.0f, 90.0f)),
                         CallFunc::create([&calls] { ++calls; })));
    harness.advance(0.5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
    EXPECT_NEAR(node->getRotation(), 45.0f, 1e-3);
    EXPECT_EQ(calls, 0);
    harness.advance(0.5);
    EXPECT_EQ(node->getRotation(), 90.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, RepeatRunsTheActionTheGivenNumberOfTimes) {
    int calls = 0;
    node->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&calls] { ++calls; })), 3));
    // Rounds end at 0.1 and 0.2 s, so two calls are due by 0.25 s. The later second leaves room
    // for many more rounds, yet only the third may run.
    harness.advance(0.25);
    EXPECT_EQ(calls, 2);
    harness.advance(1.0);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverCarriesLeftOverTimeIntoTheNextRound) {
    int calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&calls] { ++calls; }))));
    harness.setFrameSeconds(0.1f);
    // Rounds of 0.25 s end in the frames at 0.3, 0.5, 0.8 and 1.0 s. If the 0.05 s left over at
    // 0.3 s were dropped, each round would take three frames and ten frames would give only three
    // calls.
    harness.step(10);  // 1.0 s
    EXPECT_EQ(calls, 4);
    harness.step(10);
    EXPECT_EQ(calls, 8);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, EndlessRepeatsAreNotCountedAsEnding) {
    ActionManager* manager = Director::getInstance()->getActionManager();
    node->runAction(RepeatForever::create(MoveBy::create(0.5f, Vec2{10, 0})));
    node->runAction(Sequence::create(DelayTime::create(0.25f), FadeOut::create(0.25f)));
    // Two actions run, but only the half-second sequence can end, so only it is counted.
    EXPECT_EQ(manager->getNumberOfEndingActionsInTarget(node), 1u);
    harness.advance(0.6);
    EXPECT_EQ(manager->getNumberOfEndingActionsInTarget(node), 0u);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1u);
}

TEST_F(ActionTest, StoppedActionsNeverRunAgain) {
    int calls = 0;
    Action* action =
        node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&calls] { ++calls; })));
    action->setTag(4);
    EXPECT_EQ(node->getActionByTag(4), action);
    // Three frames are 0.05 s, half of the delay, so the action is stopped before its call is due.
    harness.step(3);
    node->stopActionByTag(4);
    EXPECT_EQ(node->getActionByTag(4), nullptr);
    harness.advance(1.0);
    EXPECT_EQ(calls, 0);
}

TEST_F(ActionTest, RemoveSelfEndsTheSequenceThatRanIt) {
    int calls = 0;
    // Removal drops the parent's hold on the node, so this reference keeps it alive for the checks
    // that follow.
    RefPtr<Node> keep(node);
    node->runAction(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(),
                                     CallFunc::create([&calls] { ++calls; })));
    harness.advance(0.1);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(calls, 0) << "the call after the removal belongs to a cleaned-up node";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsOfANodeRemovedByAnotherActionInTheSameFrameDoNotStep) {
    Node* other = Node::create();
    Director::getInstance()->getRunningScene()->addChild(other);
    // The callback takes `other` out of the scene in the very frame in which its move would first
    // step. One step would have moved it by 60 / 60 = 1, so x = 0 shows that it never stepped.
    node->runAction(CallFunc::create([other] { other->removeFromParent(); }));
    other->runAction(MoveBy::create(1.0f, Vec2{60, 0}));
    RefPtr<Node> keep(other);
    harness.step(1);
    EXPECT_EQ(other->getPositionX(), 0.0f);
    harness.step(5);
    EXPECT_EQ(other->getPositionX(), 0.0f);
}

TEST_F(ActionTest, ActionRunFromACallbackStartsInTheNextFrame) {
    // The new move gets no share of the frame that started it. In the next frame it advances by 60
    // / 60 = 1.
    node->runAction(CallFunc::create([this] { node->runAction(MoveBy::create(1.0f, Vec2{60, 0})); }));
    harness.step(1);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    harness.step(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 1.0f);
}

TEST_F(ActionTest, CallFuncCallsAMemberFunction) {
    struct Counter {
        int calls = 0;
        void hit() { ++calls; }
    } counter;
    node->runAction(CallFunc::create(&counter, &Counter::hit));
    // The second frame shows that the member function is not called again.
    harness.step(2);
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(ActionTest, EnginePauseStopsActionsAndResumeContinuesThem) {
    node->runAction(MoveBy::create(1.0f, Vec2{60, 0}));
    harness.step(10);
    Director::getInstance()->pause();
    // The 30 paused frames are lost to the action, not made up later: it goes on from 10 to 20
    // after ten more frames.
    harness.step(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    Director::getInstance()->resume();
    harness.step(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.0f);
}

TEST_F(ActionTest, FinishedActionsAreReleased) {
    // Taken after the fixture has made its scene and node, so any difference comes from the
    // actions. The sequence lasts 0.2 s, and the 0.3 s advance leaves frames after its end.
    const long before = Ref::liveCount();
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2{1, 1}), DelayTime::create(0.1f)));
    harness.advance(0.3);
    EXPECT_EQ(Ref::liveCount(), before);
}

}  // namespace
}  // namespace engine

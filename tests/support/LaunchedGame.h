#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/GameApplication.h"
#include "GameTestSupport.h"
#include "Native/NativeInterface_Desktop.h"
#include "ScreenOf.h"
#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/testing/HeadlessHarness.h"

namespace gametest {

/// The host requests made since the last clear, oldest first, e.g. "showIconAd(3)".
inline std::vector<std::string> hostRequests() {
    return NativeExt::describeDesktopHostRequests();
}
inline void clearHostRequests() {
    NativeExt::clearDesktopHostRequests();
}

/// A launched game on the headless harness, on a fresh store and the committed assets.
class LaunchedGame {
public:
    explicit LaunchedGame(engine::Size framePixels = engine::Size{640, 1136}) : harness(framePixels) {}

    /// Launches the application once (after the test has prepared the store) and forgets the host
    /// requests made so far.
    void launch() {
        if (!m_isLaunched) {
            ASSERT_TRUE(harness.launch(app));
            m_isLaunched = true;
        }
        clearHostRequests();
    }

    /// The screen child of the running scene (the scene coming in while a fade runs), as `T`, or null.
    template <typename T>
    T* screen() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (auto* fade = dynamic_cast<engine::TransitionFade*>(running)) {
            running = fade->getInScene();
        }
        return testsupport::screenOf<T>(running);
    }

    /// Runs frames until no fade transition is running (at most `seconds`).
    void finishTransition(double seconds = 2.0) {
        const double end = harness.getElapsedSeconds() + seconds;
        while (dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene()) ||
               engine::Director::getInstance()->getNextScene()) {
            ASSERT_LT(harness.getElapsedSeconds(), end) << "transition did not end";
            harness.step(1);
        }
    }

    /// Taps the centre of `node`'s bounding box, in window points.
    void tapNode(const engine::Node& node) {
        const engine::Rect box = node.getBoundingBox();
        const engine::Vec2 centre{box.getMidX(), box.getMidY()};
        harness.tap(node.getParent() ? node.getParent()->convertToWorldSpace(centre) : centre);
    }

    /// The centre of `node` in window points.
    static engine::Vec2 centreOf(const engine::Node& node) {
        const engine::Size size = node.getContentSize();
        return node.convertToWorldSpace(engine::Vec2{size.width / 2.0f, size.height / 2.0f});
    }

    /// The audio calls since the last take, as "operation file" lines (the loop flag added to music
    /// starts), and forgets them.
    std::vector<std::string> takeAudio() {
        std::vector<std::string> lines;
        for (const engine::AudioCall& call : environment.audio().calls()) {
            std::string line = call.operation;
            if (!call.file.empty()) {
                line += " " + call.file;
            }
            if (call.operation == "playBackgroundMusic" && call.flag) {
                line += " looping";
            }
            lines.push_back(line);
        }
        environment.audio().clearCalls();
        return lines;
    }

    GameEnvironment environment{ZENTROVA_ASSET_DIR};
    engine::HeadlessHarness harness;
    GameApplication app;

private:
    bool m_isLaunched = false;
};

/// A test on the launched game (a 640 × 960 frame: a 320 × 480 window) with the title replaced by an
/// empty scene that the test fills.
class ScreenFixture : public ::testing::Test, protected LaunchedGame {
protected:
    ScreenFixture() : LaunchedGame(engine::Size{640.0f, 960.0f}) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(launch());
        scene = engine::Scene::create();
        engine::Director::getInstance()->replaceScene(scene);
        harness.step();
        environment.audio().clearCalls();
        clearHostRequests();
    }

    engine::Scene* scene = nullptr;
};

}  // namespace gametest

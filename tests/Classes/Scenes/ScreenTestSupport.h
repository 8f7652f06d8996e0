#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/GameApplication.h"
#include "GameTestSupport.h"
#include "Native/NativeInterface_Desktop.h"
#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/testing/HeadlessHarness.h"

namespace gametest {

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
        NativeExt::clearDesktopHostRequests();
    }

    /// The screen child of the running scene (the scene coming in while a fade runs), as `T`, or null.
    template <typename T>
    T* screen() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (auto* fade = dynamic_cast<engine::TransitionFade*>(running)) {
            running = fade->getInScene();
        }
        if (!running) {
            return nullptr;
        }
        for (engine::Node* child : running->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) {
                return found;
            }
        }
        return nullptr;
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

    GameEnvironment environment{ZENTROVA_ASSET_DIR};
    engine::HeadlessHarness harness;
    GameApplication app;

private:
    bool m_isLaunched = false;
};

/// The host requests made since the last clear.
inline std::vector<std::string> hostRequests() {
    return NativeExt::describeDesktopHostRequests();
}

}  // namespace gametest

#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/GameApplication.h"
#include "GameTestSupport.h"
#include "Native/NativeInterface_Desktop.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

namespace gametest {

/// The game started from launch on the committed assets (a 640 × 960 frame: a 320 × 480 window), with
/// the title replaced by an empty scene that the test fills.
class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(harness.launch(app));
        scene = engine::Scene::create();
        engine::Director::getInstance()->replaceScene(scene);
        harness.step();
        environment.audio().clearCalls();
        clearHostCalls();
    }

    /// The requests made to the host so far, oldest first, e.g. "showIconAd(3)".
    std::vector<std::string> hostCalls() const { return NativeExt::describeDesktopHostRequests(); }
    void clearHostCalls() { NativeExt::clearDesktopHostRequests(); }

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
    engine::HeadlessHarness harness{engine::Size{640.0f, 960.0f}};
    GameApplication app;
    engine::Scene* scene = nullptr;
};

}  // namespace gametest

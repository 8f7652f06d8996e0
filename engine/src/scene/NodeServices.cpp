#include "engine/scene/NodeServices.h"

#include <cassert>

namespace engine {

namespace {
// Answers as a director without a view or scenes would.
class NoSceneRunner final : public SceneRunner {
public:
    Scene* getRunningScene() const override { return nullptr; }
    void replaceScene(Scene*) override { assert(false && "replaceScene without a director to run scenes"); }
    Size getWinSize() const override { return {}; }
};

NoSceneRunner g_noSceneRunner;
}  // namespace

SceneRunner& NodeServices::runner() {
    SceneRunner* runner = s_current ? s_current->sceneRunner : nullptr;
    return runner ? *runner : g_noSceneRunner;
}

}  // namespace engine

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
    float getContentScaleFactor() const override { return 1.0f; }
};
}  // namespace

SceneRunner& NodeServices::runner() {
    static NoSceneRunner none;
    SceneRunner* runner = s_current ? s_current->sceneRunner : nullptr;
    return runner ? *runner : none;
}

}  // namespace engine

/*
 * Puts a screen node into a new scene, or turns a null screen into one logged error and a null
 * scene.
 */
#include "Scenes/ScreenScene.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

engine::Scene* createSceneWithScreen(engine::Node* screen, int tag, const char* logTag,
                                     const std::string& what) {
    if (!screen) {
        engine::logWrite(engine::LogPriority::Error, logTag, what + " cannot be made");
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(screen, 0, tag);
    return scene;
}

/*
 * Prepares the view and director for the demo and starts its title scene; moving to the background
 * pauses the director and returning resumes it.
 */
#include "DemoApplication.h"

#include "DemoTitleScene.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/io/FileUtils.h"

namespace desktop {

bool DemoApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getOpenGLView();
    // Orientation comes from the frame size; a square frame counts as landscape.
    const engine::Size frame = view->getFrameSize();
    // The game's layout: 320 points across a portrait screen, 480 across a landscape one, art at 2x.
    const bool isPortrait = frame.width < frame.height;
    // The fixed width policy keeps the design width, while the height follows the frame's shape.
    view->setDesignResolutionSize(isPortrait ? 320.0f : 480.0f, isPortrait ? 480.0f : 320.0f,
                                  engine::ResolutionPolicy::FixedWidth);
    director->setContentScaleFactor(2.0f);
    director->setAnimationInterval(1.0 / 60.0);
    // Set before the title scene is created, so files it loads are looked for in these folders.
    engine::FileUtils::getInstance().setSearchPaths({"stages", "stagesnew", "fonts", "images", "sounds"});
    director->runWithScene(DemoTitleScene::create(m_isWalkingThrough, 0));
    return true;
}

void DemoApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->pause();
}

void DemoApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->resume();
}

}  // namespace desktop

/*
 * Keeps track of the one application object and takes it through launch and the moves between
 * background and foreground, which it passes on to the application's own hooks.
 */
#include "engine/app/Application.h"

#include <cassert>

#include "engine/app/Director.h"
#include "engine/app/View.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}  // namespace

Application::Application() {
    assert(!g_application && "only one application may exist");
    g_application = this;
}

Application::~Application() {
    if (g_application == this) {
        g_application = nullptr;
    }
}

Application* Application::getInstance() {
    return g_application;
}

void Application::initGLContextAttrs() {}

bool Application::launch(Size framePixels, const std::string& viewName) {
    // The attributes hook runs before a view is made here. A view that is already set is kept.
    initGLContextAttrs();
    Director* director = Director::getInstance();
    if (!director->getOpenGLView()) {
        director->setOpenGLView(View::createWithFrameSize(viewName, framePixels));
    }
    return applicationDidFinishLaunching();
}

void Application::enterBackground() {
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    applicationWillEnterForeground();
}

}  // namespace engine

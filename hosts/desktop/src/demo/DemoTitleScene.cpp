/*
 * Builds the title screen and drives the walk-through from it. The start button and the walk's
 * timer share `startTouched`, which opens the lot with the visit count raised by one. A walk that
 * begins at 0 visits goes title, lot, title; the second title sees 1 and asks the host to quit.
 */
#include "DemoTitleScene.h"

#include "DemoArt.h"
#include "DemoBoardScene.h"
#include "HostControl.h"
#include "engine/app/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"

namespace desktop {

bool DemoTitleScene::init() {
    if (!DemoScene::init()) {
        return false;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    addChild(engine::LayerColor::create(engine::Color4B(58, 62, 70, 255)), -1);
    // Parking bay lines.
    for (int i = 1; i < 5; ++i) {
        engine::LayerColor* line = engine::LayerColor::create(engine::Color4B(235, 235, 220, 255), 3, 90);
        // Subtracting half the line's width of 3 centres it on the fifth: at a width of 320, the
        // first line starts at 62.5 and is centred on 64.
        line->setPosition(window.width * static_cast<float>(i) / 5.0f - 1.5f, window.height * 0.62f);
        addChild(line);
    }
    const engine::Color3B colors[] = {{220, 40, 40}, {40, 120, 220}, {240, 200, 40}};
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* car = DemoArt::createCar(colors[i]);
        // Half a bay past a line, and half of the line's height of 90 up, is the middle of a bay.
        // At a width of 320 the cars stand at 96, 160 and 224.
        car->setPosition(window.width * (static_cast<float>(i) + 1.5f) / 5.0f, window.height * 0.62f + 45.0f);
        car->setRotation(i == 1 ? 180.0f : 0.0f);
        addChild(car, 1, 10 + i);
    }
    // The title is null when the font file is absent, and the screen then works without it.
    if (engine::Node* title = DemoArt::createTitle("ZENTROVA")) {
        title->setPosition(window.width * 0.5f, window.height * 0.85f);
        addChild(title, 2);
    }
    engine::MenuItemSprite* start = DemoArt::createButton([this](engine::Ref*) { startTouched(); });
    engine::Menu* menu = engine::Menu::create(start, nullptr);
    menu->setPosition(window.width * 0.5f, window.height * 0.25f);
    addChild(menu, 3, 1);
    return true;
}

void DemoTitleScene::onEnterTransitionDidFinish() {
    DemoScene::onEnterTransitionDidFinish();
    if (!isWalkingThrough()) {
        return;
    }
    if (getVisits() >= 1) {
        scheduleOnce([](float) { HostControl::getInstance().requestQuit(); }, 1.0f, "demo.quit");
        return;
    }
    scheduleOnce([this](float) { startTouched(); }, 1.0f, "demo.start");
}

void DemoTitleScene::startTouched() {
    fadeTo(DemoBoardScene::create(isWalkingThrough(), getVisits() + 1));
}

}  // namespace desktop

/*
 * Builds a parking lot with moving cars and a back button, and leaves for the title screen. `init`
 * places everything relative to the window size and starts the endless actions. The button and, in
 * a walk-through, a timer both end in `backTouched`, which carries the walk flag and visit count
 * to the next title. That title uses the count to decide whether the walk is over.
 */
#include "DemoBoardScene.h"

#include "DemoArt.h"
#include "DemoTitleScene.h"
#include "engine/action/MoveBy.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"

namespace desktop {

bool DemoBoardScene::init() {
    if (!DemoScene::init()) {
        return false;
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    addChild(engine::LayerColor::create(engine::Color4B(46, 50, 56, 255)), -1);
    engine::LayerColor* lot = engine::LayerColor::create(engine::Color4B(80, 84, 92, 255), 288, 288);
    lot->setPosition((window.width - 288.0f) * 0.5f, window.height * 0.3f);
    addChild(lot);

    const float lotBottom = window.height * 0.3f;
    engine::Sprite* player = DemoArt::createCar(engine::Color3B(220, 40, 40));
    player->setPosition(window.width * 0.3f, lotBottom + 80.0f);
    player->setRotation(90.0f);
    // The two moves cancel out, 96 points right and 96 back in two seconds, so the endless loop
    // does not drift.
    player->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveBy::create(1.0f, engine::Vec2(96, 0)),
                                  engine::MoveBy::create(1.0f, engine::Vec2(-96, 0))})));
    addChild(player, 1, 5);

    engine::Sprite* truck = DemoArt::createCar(engine::Color3B(60, 160, 90));
    truck->setPosition(window.width * 0.75f, lotBottom + 180.0f);
    truck->setScaleY(1.5f);
    truck->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveBy::create(0.8f, engine::Vec2(0, -60)),
                                  engine::MoveBy::create(0.8f, engine::Vec2(0, 60))})));
    addChild(truck, 1, 8);

    // A car turned inside a parent squashed across: it must come out short and wide, not skewed.
    engine::Node* squashed = engine::Node::create();
    squashed->setPosition(window.width * 0.3f, lotBottom + 220.0f);
    // The turned car is 64 points wide and 32 high before this scale, and 102.4 by 25.6 after it.
    squashed->setScaleX(1.6f);
    squashed->setScaleY(0.8f);
    engine::Sprite* turned = DemoArt::createCar(engine::Color3B(240, 200, 40));
    turned->setRotation(90.0f);
    squashed->addChild(turned);
    squashed->runAction(engine::RepeatForever::create(engine::RotateBy::create(4.0f, 360.0f)));
    addChild(squashed, 1, 9);

    engine::MenuItemSprite* back = DemoArt::createButton([this](engine::Ref*) { backTouched(); });
    back->setScale(0.6f);
    back->setRotation(180.0f);
    engine::Menu* menu = engine::Menu::create(back, nullptr);
    menu->setPosition(window.width * 0.5f, window.height * 0.12f);
    addChild(menu, 3, 1);
    return true;
}

void DemoBoardScene::onEnterTransitionDidFinish() {
    DemoScene::onEnterTransitionDidFinish();
    if (isWalkingThrough()) {
        // The timer is set once the fade has finished, so the walk does not start a second
        // transition during the first.
        scheduleOnce([this](float) { backTouched(); }, 2.0f, "demo.back");
    }
}

void DemoBoardScene::backTouched() {
    // The count goes on unchanged, since `startTouched` already raised it when it opened this
    // screen.
    fadeTo(DemoTitleScene::create(isWalkingThrough(), getVisits()));
}

}  // namespace desktop

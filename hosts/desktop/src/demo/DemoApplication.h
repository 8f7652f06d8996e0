#pragma once

#include "engine/app/Application.h"

namespace desktop {

/// The engine demo the host runs until the game's screens exist: a title screen with a start button and
/// a lot of moving cars, joined by fade transitions. With `isWalkingThrough` it presses its own buttons
/// (title, lot, title again) and then asks the host to quit.
class DemoApplication : public engine::Application {
public:
    explicit DemoApplication(bool isWalkingThrough) : m_isWalkingThrough(isWalkingThrough) {}

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    /// Whether the demo presses its own buttons.
    bool isWalkingThrough() const { return m_isWalkingThrough; }

private:
    bool m_isWalkingThrough = false;
};

}  // namespace desktop

#pragma once

#include "engine/scene/Scene.h"

/// The title screen. For now it shows only its background; the intro, menus and score label follow.
class TitleScene : public engine::Scene {
public:
    /// A new autoreleased scene holding one title screen as its only child; `startingUp` is true for
    /// the first screen after launch.
    static engine::Scene* createScene(bool startingUp);
    /// A new autoreleased title screen, or null when it cannot be built.
    static TitleScene* createWithStartingUp(bool startingUp);

    /// Builds the screen; false when the scene base fails.
    bool initWithStartingUp(bool startingUp);
    /// True when this title screen is the first screen after launch.
    bool getStartingUp() const { return m_startingUp; }

protected:
    TitleScene();
    ~TitleScene() override;

private:
    void setBGObjects();

    bool m_startingUp = false;
};

#pragma once

#include "Scenes/GameMode.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"

/// The result screen after a cleared stage: the move count in a frame, a button back to stage select
/// and, before the last stage, one that starts the next stage.
class EndingScene : public engine::Scene {
public:
    /// Tag of the screen inside the scene made by `createScene`.
    static constexpr int kSceneTag = 3;
    /// The last stage; it gets no next-stage button.
    static constexpr int kLastStage = 200;

    /// A new autoreleased scene holding one result screen (tag 3) as its only child; null (with one log
    /// line) when the screen cannot be made.
    static engine::Scene* createScene(_GameMode mode, int stage, bool success, int score);
    /// A new autoreleased result screen, or null when it cannot be built.
    static EndingScene* create(_GameMode mode, int stage, bool success, int score);

    /// Builds the screen for `stage` cleared with `score` moves; false when the scene base fails.
    bool init(_GameMode mode, int stage, bool success, int score);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    /// Back to stage select, restarting the title music.
    void titleTouched();
    /// Straight on to the next stage.
    void nextTouched();

    _GameMode getGameMode() const { return m_gameMode; }
    int getStage() const { return m_stage; }
    bool getIsSuccess() const { return m_isSuccess; }
    bool getIsLastStage() const { return m_isLastStage; }
    int getScore() const { return m_score; }

protected:
    using engine::Scene::init;
    EndingScene();
    ~EndingScene() override = default;

private:
    void setBG();
    /// The buttons, the moves frame and the score; without the next-stage frame only the title button.
    void setButtons();
    /// Without the title button's frame: a tap anywhere leads back to stage select.
    void setTapBackToSelect();

    engine::Size m_winSize;
    engine::Vec2 m_center;
    _GameMode m_gameMode;
    int m_stage;
    bool m_isSuccess;
    bool m_isLastStage;
    int m_score = 0;
};

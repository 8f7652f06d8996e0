#pragma once

#include "Scenes/GameMode.h"
#include "Scenes/SpriteSheetUse.h"
#include "engine/base/Geometry.h"
#include "engine/platform/Device.h"
#include "engine/scene/Scene.h"

#include <string>

namespace engine {
class Label;
}  // namespace engine

/// The title screen: a scripted intro on a small parking lot (cars slide aside, the main car drives out,
/// a small car tows the title in), then the icon row and the start button, which opens stage select on
/// the page of the highest open stage. A label shows the number of stages cleared.
class TitleScene : public engine::Scene {
public:
    /// Tags (equal to the z-orders) of the screen's children.
    static constexpr int kBackgroundTag = 1;
    static constexpr int kUpperGroundTag = 2;
    static constexpr int kBoardTag = 3;
    static constexpr int kMainCarTag = 4;
    static constexpr int kSmallCarTag = 10;
    static constexpr int kBannerTag = 11;
    static constexpr int kTitleTag = 12;
    static constexpr int kPuffTag = 13;
    static constexpr int kStartMenuTag = 14;
    static constexpr int kIconMenuTag = 15;
    static constexpr int kStartItemTag = 16;
    static constexpr int kSoundItemTag = 17;
    static constexpr int kShareItemTag = 18;
    static constexpr int kRankingItemTag = 19;
    static constexpr int kReviewItemTag = 20;
    static constexpr int kBestScoreTag = 22;

    /// A new autoreleased scene holding one title screen as its only child; `startingUp` is true for
    /// the first screen after launch. Null (with one log line) when the screen cannot be made.
    static engine::Scene* createScene(bool startingUp);
    /// A new autoreleased title screen, or null when it cannot be built.
    static TitleScene* createWithStartingUp(bool startingUp);
    /// The share text for `bestScore` on `platform` (empty where the game offers no sharing text).
    static std::string getShareText(engine::TargetPlatform platform, int bestScore);

    /// Builds the screen and its intro; false when the scene base fails.
    bool initWithStartingUp(bool startingUp);
    /// True when this title screen is the first screen after launch.
    bool getStartingUp() const { return m_startingUp; }

    void onEnter() override;

    /// Called when the start button has faded in: a splash advertisement unless starting up.
    void onMainMenuAnimationDidFinished();
    /// The best-score label (tag 22), or null.
    engine::Label* getBestScoreLabel() const;
    /// Shows the number of stages cleared, or nothing before the first clear.
    void setBestScore();

    /// Opens stage select in the normal game mode.
    void startGame();
    /// Saves the page of the highest open stage and fades to stage select.
    void startGame(_GameMode mode);
    /// Button handlers.
    void startTouched();
    void soundTouched();
    void twitterTouched();
    void rankingTouched();
    void reviewTouched();

protected:
    TitleScene();
    ~TitleScene() override = default;

private:
    void setBGObjects();
    void createMainCarObject(engine::Rect board);
    void createTopCarAndTitle(engine::Rect board);
    void setMainMenu(engine::Rect ground);
    void setBestScoreLabel();

    SpriteSheetUse m_spriteSheet;
    engine::Size m_winSize;
    engine::Vec2 m_center;
    engine::TargetPlatform m_platform = engine::TargetPlatform::Desktop;
    engine::Vec2 m_scoreLabelPosition;
    bool m_startingUp = false;
    engine::Rect m_groundRect;
};

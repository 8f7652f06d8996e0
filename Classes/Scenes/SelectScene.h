#pragma once

#include "Scenes/GameMode.h"
#include "Scenes/SpriteSheetUse.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"

namespace engine {
class Ref;
}  // namespace engine

/// Stage select: ten pages of twenty stage buttons on one wide strip that slides under two arrows.
/// Stages up to the open-stage count can be played; the page on view is saved after every slide.
class SelectScene : public engine::Scene {
public:
    /// Tag of the screen inside the scene made by `createScene`.
    static constexpr int kSceneTag = 1;
    static constexpr int kFirstStage = 1;
    static constexpr int kLastStage = 200;
    static constexpr int kColumns = 4;
    static constexpr int kRowsPerPage = 5;
    static constexpr int kStagesPerPage = kColumns * kRowsPerPage;
    /// Tags of the page strip and of the arrow menus and their items.
    static constexpr int kStripTag = 2;
    static constexpr int kLeftMenuTag = 3;
    static constexpr int kLeftItemTag = 4;
    static constexpr int kRightMenuTag = 5;
    static constexpr int kRightItemTag = 6;
    /// Tag of the row menu of `page` (0-based) and `row` (0-based, top to bottom) inside the strip.
    static constexpr int rowMenuTag(int page, int row) { return 7 + kRowsPerPage * page + row; }
    static constexpr int kHomeMenuTag = 8;

    /// The 0-based page that holds stage `unlockedStage` (9 for anything past 180): where stage select
    /// opens for an open-stage count.
    static int getPageForUnlockedStage(int unlockedStage);

    /// A new autoreleased scene holding one stage select (tag 1) as its only child; `fromTitle` is true
    /// when the title screen opens it. Null (with one log line) when the screen cannot be made.
    static engine::Scene* createScene(_GameMode mode, bool fromTitle);
    /// A new autoreleased stage select, or null when it cannot be built.
    static SelectScene* create(_GameMode mode, bool fromTitle);

    /// Builds the screen and jumps to the saved page; false when the scene base fails.
    bool init(_GameMode mode, bool fromTitle);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    /// Opens the game screen for the selected stage.
    virtual void startGame();

    /// Stage button: plays the stage that is the item's tag.
    void stageTouched(engine::Ref* sender);
    /// Home button: back to the title screen, saving page 0.
    void homeTouched(engine::Ref* sender);
    /// Left arrow: one page back.
    void tapLeft(engine::Ref* sender);
    /// Right arrow: one page on.
    void tapRight(engine::Ref* sender);

    /// Shows the arrows that fit the page on view; also saves that page unless `skipSave`.
    void setMenuItemVisible(bool skipSave);
    /// Slides the strip `pages` pages on (0.3 s a page, or at once when `immediately`).
    void showInCourseMenu(int pages, bool immediately);
    /// Slides the strip one page back in 0.3 s.
    void showOutCourseMenu();

    int getSelectedStage() const { return m_selectedStage; }
    int getPageCount() const { return m_pageCount; }
    _GameMode getGameMode() const { return m_gameMode; }
    bool getFromTitle() const { return m_fromTitle; }

protected:
    using engine::Scene::init;
    SelectScene();
    ~SelectScene() override = default;

private:
    void setBG();
    void setParts();
    void setStages();
    void slideStrip(float deltaX, float seconds);
    /// Shows the row menus of pages `first` to `last` and hides the others: the pages off the screen
    /// cost nothing to draw.
    void showPages(int first, int last);

    SpriteSheetUse m_spriteSheet;
    engine::Size m_winSize;
    engine::Vec2 m_center;
    _GameMode m_gameMode = kGameModeNormal;
    bool m_fromTitle = false;
    int m_selectedStage = 0;
    int m_pageCount = 0;
};

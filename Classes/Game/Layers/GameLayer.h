#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Game/Layers/InputLayerDelegate.h"
#include "Scenes/GameMode.h"
#include "engine/scene/Layer.h"

class b2Body;
class b2MouseJoint;
class b2World;
class CellSprite;
class ContactListener;
class EnemyBodySprite;
class GameLayerDelegate;
class PhysicsSprite;
class PlayerBodySprite;
class StageReader;

namespace engine {
class Node;
class Sprite;
}  // namespace engine

/// The fixed time step of the board's physics and the interval of its update, in seconds.
constexpr float kGameLayerFPS = 1.0f / 60.0f;

/// The puzzle board of one stage: backgrounds, the stage's tile map, the player car, the obstructing
/// cars, the blocks and the hidden grid cells as children, and the Box2D world in which the cars move.
/// Touches arrive through `InputLayerDelegate`; moves and the end of the stage go to the game screen
/// through its `GameLayerDelegate`.
///
/// Children (z-order = tag): tile map 1, backgrounds 2, 3, 2, goal marker 4 (hidden), player car 5,
/// blocks 6, enemy cars 8, 9, … in stage-file order, grid cells after the last enemy, clear banner 1000.
class GameLayer : public engine::Layer, public InputLayerDelegate {
public:
    /// Tags of the board's children.
    static constexpr int kTagMap = 1;
    static constexpr int kTagBackground = 2;
    static constexpr int kTagLot = 3;
    static constexpr int kTagGoal = 4;
    static constexpr int kTagPlayer = 5;
    static constexpr int kTagBlock = 6;
    static constexpr int kTagFirstEnemy = 8;
    static constexpr int kTagBanner = 1000;

    /// A board for `stage`, autoreleased; null (with a log line naming the file and the problem) when the
    /// stage cannot be built: no stage file, no goal marker, no player car or no grid.
    static GameLayer* create(_GameMode mode, GameLayerDelegate* delegate, int stage);
    /// The stage file of a stage number: "stage_007.tmx", "stage_042.tmx", "stage_123.tmx", "stage_1000.tmx".
    static std::string stageFileName(int stage);

    /// Builds the board; false when the layer cannot be made or the stage cannot be built.
    bool init(_GameMode mode, GameLayerDelegate* delegate, int stage);
    /// Makes the world (zero gravity, sleeping allowed, continuous physics and force clearing off), the
    /// ground body and the contact listener.
    void initPhysics();
    /// Builds the stage from its file; false when it cannot be built (logged).
    bool initMap();

    // Touches (InputLayerDelegate), in board coordinates = window points.
    void touchBegan(const engine::Vec2& point) override;
    void touchMoved(const engine::Vec2& point) override;
    void touchEnded(const engine::Vec2& point) override;
    /// Ends a drag whose finger is still down as its lift would: the car is committed or released to
    /// snap; a finger waiting for a snap to end waits no more. Called when another finger goes down and
    /// when the game pauses, since the lift of a finger that went down before the pause never reaches a
    /// paused board. Nothing without such a drag or finger.
    void finishPendingDrag();
    /// Recomputes the move-up and move-down flags of the selected car.
    void checkMoveable();
    /// Tag of the grid cell under the selected car, or 5 when nothing is selected or no cell qualifies.
    int getCurrentCell() const;
    /// True when a released car moving at `speed` (metres per second along its axis) counts as at rest:
    /// the speed rounds to 0, halves away from zero.
    static bool isAtRest(float speed);

    /// The fixed-step driver: runs up to 5 steps of `kGameLayerFPS` for the time of the frame and drops
    /// any surplus; does nothing while the update is off.
    void update(float dt) override;
    /// One fixed step of `dt` seconds.
    void tick(float dt);
    /// Turns the fixed-step update on or off.
    void switchScheduleUpdate(bool on);
    /// Play starts: the fixed-step update runs.
    void startGame();
    /// Stops the update and tells the game screen.
    void endGame(bool success);
    /// Forwards one move to the game screen.
    void updateScore();
    /// Enables or disables the game screen's buttons.
    void setTouchEnables(bool enabled);
    /// The game screen's move count, 0 without a delegate.
    int getScore();
    /// Whether the game screen has started play; false without a delegate.
    bool isGameStarted() const;
    /// Ends a drag: counts the move if the car changed its cell, makes its body static again, removes
    /// the drag joint, and lets the next drag begin: at once for a finger that went down meanwhile and is
    /// still down.
    void resetRollback();

    // State, for the game screen, tools and tests.

    int getStage() const { return m_stage; }
    _GameMode getGameMode() const { return m_gameMode; }
    bool getIsUpdating() const { return m_isUpdating; }
    bool getIsCleared() const { return m_isCleared; }
    bool getIsTouchable() const { return m_isTouchable; }
    bool getIsReleased() const { return m_isReleased; }
    bool getIsSnapping() const { return m_isSnapping; }
    bool getIsTouchEnded() const { return m_isTouchEnded; }
    bool getIsTap() const { return m_isTap; }
    bool getNoHeadOnContact() const { return m_noHeadOnContact; }
    int getDragDirection() const { return m_dragDirection; }
    int getStartCell() const { return m_startCell; }
    engine::Vec2 getTouchPoint() const { return m_touchPoint; }
    /// Simulated time not yet consumed by fixed steps, in seconds.
    float getFixedTimestepAccumulator() const { return m_fixedTimestepAccumulator; }
    /// Fixed steps run since the board was made.
    std::int64_t getStepCount() const { return m_stepCount; }
    /// Drags begun since the board was made (a car taken while the board takes touches).
    std::int64_t getDragCount() const { return m_dragCount; }
    /// No car selected, no drag, release or snap pending: a new drag may start.
    bool isIdle() const;
    /// Height added to every stage object's y, in points (the board's place in the window).
    float getBoardOffsetY() const { return m_boardOffsetY; }
    /// Length added to the bodies of horizontal and vertical cars, in points.
    float getBodyExtraWidth() const { return m_bodyExtraWidth; }
    float getBodyExtraHeight() const { return m_bodyExtraHeight; }

    GameLayerDelegate* getDelegate() const { return m_delegate; }
    PlayerBodySprite* getPlayer() const { return m_player.get(); }
    const std::vector<EnemyBodySprite*>& getEnemies() const { return m_enemies; }
    const std::vector<EnemyBodySprite*>& getBlocks() const { return m_blocks; }
    const std::vector<CellSprite*>& getCells() const { return m_cells; }
    /// The car being dragged (the player's or an enemy's body sprite), or null.
    PhysicsSprite* getSelected() const { return m_selected; }
    /// The board's physics world (owned by the board).
    b2World* getWorld() const { return m_world.get(); }
    b2MouseJoint* getMouseJoint() const { return m_mouseJoint; }
    const ContactListener* getContactListener() const { return m_contactListener.get(); }

protected:
    using engine::Layer::init;
    GameLayer();
    ~GameLayer() override;

private:
    void loadGoals(const StageReader& reader);
    bool loadEnemies(const StageReader& reader);
    void loadBlocks(const StageReader& reader);
    void loadCells(const StageReader& reader);
    /// Gives `piece` the board's world and a static body, and adds its picture with `tag` as z-order and tag.
    void placePiece(PhysicsSprite& piece, int tag);
    /// True when every piece got its body; else false, with one line naming the first body missing.
    bool hasEveryBody(const std::string& file) const;
    /// Loads a body file once per stage with the scale of the first piece of its kind.
    void loadBodyFileOnce(const std::string& bodyFile, float scaleX, float scaleY);
    /// Selects the car under `hitPoint` and, once play has started, pulls it toward `target` along its
    /// axis; nothing while the board takes no touches.
    void beginDrag(const engine::Vec2& hitPoint, const engine::Vec2& target);
    /// Destroys the drag joint (nothing without one).
    void destroyMouseJoint();
    /// Destroys the body of `piece`, and first the drag joint when it holds that body.
    void destroyBodyOf(PhysicsSprite& piece);
    /// The enemy whose picture has `tag`, or null.
    EnemyBodySprite* enemyWithTag(int tag) const;
    bool isSelectedVertical() const;
    /// The finger of the drag has lifted: commit at once, or leave the car to snap.
    void handleLift();
    void leaveBoard(const engine::Rect& playerBox, const engine::Rect& goalBox);
    void stopOverlaps();
    void limitSpeed();
    void stopAtContacts();
    void checkClear(const engine::Rect& playerBox, const engine::Rect& goalBox);
    void runClearSequence();
    void synchroniseBodies();
    void snapReleased();
    /// Where the snap takes the selected car: the centre that puts its leading edge on the cell boundary
    /// nearest to it, and half a cell's width. False when no cell touches the car.
    bool findSnapTarget(engine::Vec2& target, float& half) const;

    engine::Size m_winSize;
    engine::Vec2 m_center;
    GameLayerDelegate* m_delegate = nullptr;
    _GameMode m_gameMode = kGameModeNormal;
    bool m_isUpdating = false;
    int m_stage = 0;
    bool m_isCleared = false;
    bool m_isTouchable = true;
    engine::Vec2 m_touchPoint;
    std::vector<CellSprite*> m_cells;  // children of the board
    std::unique_ptr<ContactListener> m_contactListener;
    std::unique_ptr<b2World> m_world;
    std::unique_ptr<PlayerBodySprite> m_player;
    b2MouseJoint* m_mouseJoint = nullptr;  // the world's
    b2Body* m_groundBody = nullptr;        // the world's
    bool m_isReleased = false;
    int m_dragDirection = 0;
    std::vector<EnemyBodySprite*> m_blocks;   // owned through m_pieces
    std::vector<EnemyBodySprite*> m_enemies;  // owned through m_pieces
    PhysicsSprite* m_selected = nullptr;
    float m_bodyExtraWidth = 0.0f;
    float m_bodyExtraHeight = 0.0f;
    int m_startCell = 0;
    float m_fixedTimestepAccumulator = 0.0f;
    bool m_isSnapping = false;
    bool m_noHeadOnContact = false;
    bool m_isTouchEnded = true;
    bool m_isTap = false;
    // A finger went down while the board took no touches and is still down; where it went down.
    bool m_isFingerWaiting = false;
    engine::Vec2 m_fingerDownPoint;

    std::vector<std::unique_ptr<EnemyBodySprite>> m_pieces;
    std::set<std::string> m_loadedBodyFiles;
    float m_boardOffsetY = 0.0f;
    std::int64_t m_stepCount = 0;
    std::int64_t m_dragCount = 0;
};

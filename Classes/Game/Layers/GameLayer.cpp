/*
 * Runs the board of one stage: it builds pictures, static bodies and grid cells from the stage
 * map, lets a finger drag a car along its axis, and reports moves and the clear to the delegate. A
 * touch swaps the chosen car's static body for a movable one pulled by a mouse joint. After the
 * lift, the fixed-step tick waits until the car rests, slides its picture to a cell boundary and
 * makes the body static again. The selection and the touchable, released, snapping and cleared
 * flags carry this cycle between the touch handlers, the tick and the action callbacks. Loading
 * must succeed before updates start, because the later steps use the player car, the goal marker
 * and the bodies without creating them.
 */
#include "Game/Layers/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include <box2d/box2d.h>

#include "Common/CommonFunction.h"
#include "Game/Box2D/ContactListener.h"
#include "Game/Box2D/EnemyBodySprite.h"
#include "Game/Box2D/GB2ShapeCache.h"
#include "Game/Box2D/PhysicsScale.h"
#include "Game/Box2D/PieceNames.h"
#include "Game/Box2D/PlayerBodySprite.h"
#include "Game/Layers/StageReader.h"
#include "Game/Pieces/CellSprite.h"
#include "Game/Pieces/EnemySprite.h"
#include "Game/Pieces/PlayerSprite.h"
#include "Scenes/GameLayerDelegate.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/RotateTo.h"
#include "engine/action/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/CreateAutoreleased.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TMXTiledMap.h"

namespace {

const char* const kLogTag = "GameLayer";
// Scheduling and unscheduling share this key, so the update can be stopped by name.
const char* const kUpdateKey = "GameLayer::update";
// Upper bound on the physics steps one update runs, so a long frame cannot demand an ever longer
// catch-up.
constexpr int kMaxStepsPerUpdate = 5;
constexpr float kSpeedLimit = 15.0f;  // metres per second along the car's axis
// Radians added to the player's body angle per tick in leaveBoard: 0.2617994 × 57.29578 is 15
// degrees.
constexpr float kTurnPerStep = 0.2617994f;
// Half the side of the square tested around a finger, in points, so a near miss still picks up a
// car.
constexpr float kHitHalfSize = 5.0f;
// Points by which a cell's edge must lie beyond the car's middle before getCurrentCell accepts the
// cell.
constexpr float kCellMargin = 3.0f;
constexpr float kTapSlop = 3.0f;

// LoadBody stores the picture as an engine::Node pointer, so it has to be read back as that same
// type. The ground body carries no picture and gives null, which callers must check.
engine::Node* pictureOf(b2Body* body) {
    return reinterpret_cast<engine::Node*>(body->GetUserData().pointer);
}

// This is the picture's rectangle, not the body's. Inside a tick it still shows the position from
// the last synchroniseBodies, one step behind the body.
engine::Rect boxOf(const PhysicsSprite& piece) {
    return piece.getSprite()->getBoundingBox();
}

// Cars are the player (tag 5) and the enemies (tags from 8 on); the other tags are the board's scenery.
bool isCarTag(int tag) {
    return tag == GameLayer::kTagPlayer || tag >= GameLayer::kTagFirstEnemy;
}

// Scales a picture so that its bounding box is `width` × `height` and centres it on the rectangle
// whose bottom-left corner is (x, y).
void fitToObject(engine::Node& node, float x, float y, float width, float height) {
    // Expects a fresh picture at scale 1 with a non-zero size, because the new scale replaces the
    // old one instead of multiplying it. A picture 50 points wide fitted to a width of 40 gets
    // scale 0.8.
    node.setScaleX(width / node.getBoundingBox().size.width);
    node.setScaleY(height / node.getBoundingBox().size.height);
    const engine::Size fitted = node.getBoundingBox().size;
    node.setPosition(x + fitted.width / 2.0f, y + fitted.height / 2.0f);
}

const std::string& playerBodyFile() {
    static const std::string name = "main_player_body.plist";
    return name;
}

}  // namespace

GameLayer* GameLayer::create(_GameMode mode, GameLayerDelegate* delegate, int stage) {
    return engine::createAutoreleased(new GameLayer(),
                                      [&](GameLayer& layer) { return layer.init(mode, delegate, stage); });
}

// Pads the stage number to three digits: 7 gives stage_007.tmx, 42 gives stage_042.tmx and 123
// gives stage_123.tmx.
std::string GameLayer::stageFileName(int stage) {
    char name[32];
    if (stage < 10) {
        std::snprintf(name, sizeof name, "stage_00%d.tmx", stage);
    } else if (stage < 100) {
        std::snprintf(name, sizeof name, "stage_0%d.tmx", stage);
    } else {
        std::snprintf(name, sizeof name, "stage_%d.tmx", stage);
    }
    return name;
}

GameLayer::GameLayer() = default;

// Callbacks capture this layer, so they are unscheduled before anything they use goes away. The
// joint pointer is dropped before the world that owns the joint. The lists of raw pointers are
// emptied before m_pieces frees the objects behind them, and the contact listener goes last
// because the world holds a bare pointer to it.
GameLayer::~GameLayer() {
    m_delegate = nullptr;
    unscheduleAllCallbacks();
    // Bodies go with the world; the pictures stay children of the board until it is gone.
    m_mouseJoint = nullptr;
    m_selected = nullptr;
    m_world.reset();
    m_enemies.clear();
    m_blocks.clear();
    m_pieces.clear();
    m_player.reset();
    m_contactListener.reset();
}

// The physics world must exist before initMap, since pieces make their bodies in it while the map
// loads. A false result means the stage could not be built.
bool GameLayer::init(_GameMode mode, GameLayerDelegate* delegate, int stage) {
    if (!Layer::init()) {
        return false;
    }
    m_winSize = engine::Director::getInstance()->getWinSize();
    m_center = engine::Vec2{m_winSize.width * 0.5f, m_winSize.height * 0.5f};
    m_delegate = delegate;
    m_gameMode = mode;
    m_stage = stage;
    initPhysics();
    return initMap();
}

void GameLayer::initPhysics() {
    // No gravity: cars move only through the drag joint, impulses and contacts.
    m_world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    m_world->SetAllowSleeping(true);
    m_world->SetContinuousPhysics(false);
    b2BodyDef groundDef;
    groundDef.position.Set(0.0f, 0.0f);
    // The ground has no fixtures and collides with nothing. It exists as the fixed end of the drag
    // joint.
    m_groundBody = m_world->CreateBody(&groundDef);
    m_contactListener = std::make_unique<ContactListener>();
    m_world->SetContactListener(m_contactListener.get());
    // The fixed-step driver clears the forces itself after its steps.
    m_world->SetAutoClearForces(false);
    m_world->SetContinuousPhysics(false);
}

bool GameLayer::initMap() {
    const engine::Vec2 ratio = CommonFunction::scaleRatio();

    engine::Sprite* backdrop = engine::Sprite::createWithSpriteFrameName("main_bg_1.png");
    float backdropHeight = 0.0f;
    if (backdrop) {
        backdrop->setPosition(m_center);
        addChild(backdrop, kTagBackground, kTagBackground);
        backdropHeight = backdrop->getBoundingBox().size.height;
    }
    // The board's vertical offset is a fixed share of the backdrop's height: 1136 points at ratio
    // 1 give about 640, and the lot is then centred 134 points lower, near 506. Without a backdrop
    // the height counts as 0, and so does the offset.
    m_boardOffsetY = backdropHeight * 0.5633803f * ratio.y;
    engine::Sprite* lot = engine::Sprite::createWithSpriteFrameName("main_bg_2.png");
    if (lot) {
        lot->setPosition(m_center.x, m_boardOffsetY - 0.11795775f * backdropHeight);
        addChild(lot, kTagLot, kTagLot);
    }
    engine::Sprite* top = engine::Sprite::createWithSpriteFrameName("main_bg_3.png");
    if (top) {
        const float lotTop = lot ? lot->getBoundingBox().getMaxY() : m_boardOffsetY;
        top->setPosition(m_center.x, lotTop + 0.55f * top->getBoundingBox().size.height * ratio.y);
        addChild(top, kTagBackground, kTagBackground);
    }

    // The shape cache is shared by the whole process and holds outlines scaled for the previous
    // stage. It is emptied together with the list of loaded files; with a stale list,
    // loadBodyFileOnce would skip files the cache no longer holds.
    GB2ShapeCache::sharedGB2ShapeCache()->reset();
    m_loadedBodyFiles.clear();

    const std::string file = stageFileName(m_stage);
    engine::TMXTiledMap* map = engine::TMXTiledMap::create(file);
    if (!map) {
        return false;  // the map reader's line names the file and the reason
    }
    addChild(map, kTagMap, kTagMap);

    const StageReader reader(*map, file, m_boardOffsetY);
    if (!reader.hasRequiredGroups()) {
        return false;
    }
    // Goals come before enemies because this group also supplies the extra body width and height
    // that loadEnemies adds to the cars' outlines.
    loadGoals(reader);
    if (!getChildByTag(kTagGoal)) {
        engine::logPrint(engine::LogPriority::Error, kLogTag,
                         "%s: no goal marker (an object named 1 in group 'goal')", file.c_str());
        return false;
    }
    if (!loadEnemies(reader)) {
        return false;
    }
    loadBlocks(reader);
    // Checked after both enemies and blocks are placed, so that it covers all pieces. Later code
    // such as beginDrag uses a car's body without testing for null.
    if (!hasEveryBody(file)) {
        return false;
    }
    loadCells(reader);
    if (m_cells.empty()) {
        engine::logPrint(engine::LogPriority::Error, kLogTag, "%s: the group 'grid' has no cells",
                         file.c_str());
        return false;
    }
    return true;
}

// The object's name selects its meaning: 1 is the goal marker, 2 gives the extra body height, and
// any other gives the extra body width.
void GameLayer::loadGoals(const StageReader& reader) {
    reader.forEachObject(StageGroup::Goal, [this, &reader](std::size_t i, const StageObject& object) {
        if (object.name == 1) {
            engine::Sprite* goal = engine::Sprite::createWithSpriteFrameName("main_enemy_5.png");
            // Written as negated comparisons so that a NaN size is refused along with zero and
            // negative ones; a zero size would scale the marker to nothing.
            if (!goal || !(object.width > 0.0f) || !(object.height > 0.0f)) {
                reader.skipObject(StageGroup::Goal, i, "the goal marker needs its frame and a size");
                return;
            }
            fitToObject(*goal, object.x, object.y, object.width, object.height);
            // The marker is never seen. Its rectangle is what tick looks up by tag to decide when
            // the player has reached the exit.
            goal->setVisible(false);
            addChild(goal, kTagGoal, kTagGoal);
        } else if (object.name == 2) {
            m_bodyExtraHeight = object.height;
        } else {
            m_bodyExtraWidth = object.width;
        }
    });
}

// The piece must already have its picture, since the body is made at the picture's position. The
// world is set first because LoadBody needs it. Pieces start static and turn movable only while
// dragged.
void GameLayer::placePiece(PhysicsSprite& piece, int tag) {
    piece.setWorld(m_world.get());
    piece.createBody(0);
    addChild(piece.getSprite(), tag, tag);
}

// Needs a player car, which loadEnemies has guaranteed by now. Just the first missing body is
// named in the log, the player's ahead of the others.
bool GameLayer::hasEveryBody(const std::string& file) const {
    const char* missing = m_player->getBody() ? nullptr : "main_player";
    for (const auto& piece : m_pieces) {
        if (!missing && !piece->getBody()) {
            missing = piece->getName().c_str();
        }
    }
    if (missing) {
        engine::logPrint(engine::LogPriority::Error, kLogTag,
                         "%s: no body '%s' in the body cache (its body file is missing or lacks it)",
                         file.c_str(), missing);
    }
    return !missing;
}

// The insert succeeds only the first time a file is seen, so the scale of the first piece of a
// type goes to the cache and later pieces of that type share its outline.
void GameLayer::loadBodyFileOnce(const std::string& bodyFile, float scaleX, float scaleY) {
    if (m_loadedBodyFiles.insert(bodyFile).second) {
        GB2ShapeCache::sharedGB2ShapeCache()->addShapesWithFile(bodyFile, scaleX, scaleY);
    }
}

// Object name 0 is the player car and other names are enemy types. Objects whose picture cannot be
// made are passed over, while a missing player fails the whole stage.
bool GameLayer::loadEnemies(const StageReader& reader) {
    m_enemies.reserve(reader.objectCount(StageGroup::Enemy));
    m_pieces.reserve(reader.objectCount(StageGroup::Enemy));
    int counter = kTagFirstEnemy;
    reader.forEachObject(
        StageGroup::Enemy, [this, &reader, &counter](std::size_t i, const StageObject& object) {
            const int type = object.name;
            if (type == 0) {
                if (m_player) {
                    reader.skipObject(StageGroup::Enemy, i, "a second player car");
                    return;
                }
                // The model is never added to the board. It serves to work out position and scale,
                // which are then handed to the piece that makes its own picture.
                PlayerSprite* model = PlayerSprite::create();
                if (!model) {
                    return;
                }
                fitToObject(*model, object.x, object.y, object.width, object.height);
                const float bodyLength =
                    (m_bodyExtraHeight + object.height) / model->getBoundingBox().size.height;
                loadBodyFileOnce(playerBodyFile(), model->getScaleX(), bodyLength);
                auto player = std::make_unique<PlayerBodySprite>();
                if (!player->init(model->getPosition(), model->getScaleX(), model->getScaleY())) {
                    return;
                }
                placePiece(*player, kTagPlayer);
                m_player = std::move(player);
                return;
            }
            EnemySprite* model = EnemySprite::create(enemyPieceNames(type).frame, object.isUpDown);
            if (!model) {
                return;
            }
            // Measured before fitToObject, because the body scale below must relate to the
            // unscaled picture.
            const engine::Size unscaled = model->getBoundingBox().size;
            // The outline is stretched along the car's length, height for types up to 2 and width
            // for the others. With a picture 100 high, an object 80 high and an extra of 4, the
            // body scale is 0.84 while the picture's is 0.8.
            const float bodyLength = type <= 2 ? (m_bodyExtraHeight + object.height) / unscaled.height
                                               : (m_bodyExtraWidth + object.width) / unscaled.width;
            fitToObject(*model, object.x, object.y, object.width, object.height);
            const std::string& bodyFile = enemyPieceNames(type).bodyFile;
            // The stretched scale applies to one axis: vertical for types up to 2, horizontal for
            // 3 and 4. From type 5 on, the outline takes the picture's own scale on both axes.
            if (type <= 2) {
                loadBodyFileOnce(bodyFile, model->getScaleX(), bodyLength);
            } else if (type <= 4) {
                loadBodyFileOnce(bodyFile, bodyLength, model->getScaleY());
            } else {
                loadBodyFileOnce(bodyFile, model->getScaleX(), model->getScaleY());
            }
            auto enemy = std::make_unique<EnemyBodySprite>();
            if (!enemy->init(model->getPosition(), type, model->getIsUpDown(), model->getScaleX(),
                             model->getScaleY())) {
                return;
            }
            placePiece(*enemy, counter);
            // m_enemies keeps a plain pointer while m_pieces owns the object, so the pointer is
            // taken before the move on the next line.
            m_enemies.push_back(enemy.get());
            m_pieces.push_back(std::move(enemy));
            // Advances only for an enemy really placed, so the tags run without gaps and loadCells
            // can continue from m_enemies.size().
            ++counter;
        });
    if (!m_player) {
        engine::logPrint(engine::LogPriority::Error, kLogTag,
                         "%s: no player car (an object named 0 in group 'enemy')", reader.getFile().c_str());
        return false;
    }
    return true;
}

void GameLayer::loadBlocks(const StageReader& reader) {
    m_blocks.reserve(reader.objectCount(StageGroup::Block));
    m_pieces.reserve(m_pieces.size() + reader.objectCount(StageGroup::Block));
    bool isFirst = true;
    reader.forEachObject(StageGroup::Block, [this, &isFirst](std::size_t, const StageObject& object) {
        engine::Sprite* model = engine::Sprite::createWithSpriteFrameName(enemyPieceNames(5).frame);
        if (!model) {
            return;
        }
        fitToObject(*model, object.x, object.y, object.width, object.height);
        // The "visible" property, or the object's own visibility when it has none.
        model->setVisible(object.isVisible);
        if (isFirst) {
            // Blocks load this file again even after a type-5 enemy did, with their own scale.
            GB2ShapeCache::sharedGB2ShapeCache()->addShapesWithFile(enemyPieceNames(5).bodyFile,
                                                                    model->getScaleX(), model->getScaleY());
            m_loadedBodyFiles.insert(enemyPieceNames(5).bodyFile);
            isFirst = false;
        }
        auto block = std::make_unique<EnemyBodySprite>();
        if (!block->init(model->getPosition(), 5, false, model->getScaleX(), model->getScaleY())) {
            return;
        }
        placePiece(*block, kTagBlock);
        // The model's visibility does not carry over to the block's own picture, so it is set
        // again here. A hidden block still has a body and still obstructs cars.
        block->getSprite()->setVisible(object.isVisible);
        m_blocks.push_back(block.get());
        m_pieces.push_back(std::move(block));
    });
}

void GameLayer::loadCells(const StageReader& reader) {
    m_cells.reserve(reader.objectCount(StageGroup::Grid));
    // Cell tags continue after the last enemy's: with three enemies tagged from kTagFirstEnemy,
    // the first cell gets kTagFirstEnemy + 3. This needs loadEnemies to have run, and keeps cell
    // tags apart from kTagPlayer, which getCurrentCell returns for no cell.
    int counter = kTagFirstEnemy + static_cast<int>(m_enemies.size());
    reader.forEachObject(StageGroup::Grid, [this, &counter](std::size_t, const StageObject& object) {
        CellSprite* cell = CellSprite::create();
        if (!cell) {
            return;
        }
        cell->setId(object.name);
        fitToObject(*cell, object.x, object.y, object.width, object.height);
        cell->setVisible(false);
        addChild(cell, counter, counter);
        m_cells.push_back(cell);
        ++counter;
    });
}

// Without a delegate the game counts as not started, so cars can be selected but not pulled.
bool GameLayer::isGameStarted() const {
    return m_delegate && m_delegate->getIsGameStart();
}

bool GameLayer::isSelectedVertical() const {
    return m_selected && m_selected->isVertical();
}

// Looks through the enemies alone, so a block's tag gives null.
EnemyBodySprite* GameLayer::enemyWithTag(int tag) const {
    for (EnemyBodySprite* enemy : m_enemies) {
        if (enemy->getSprite()->getTag() == tag) {
            return enemy;
        }
    }
    return nullptr;
}

void GameLayer::destroyMouseJoint() {
    if (m_mouseJoint) {
        m_world->DestroyJoint(m_mouseJoint);
        m_mouseJoint = nullptr;
    }
}

// The test looks at body B because beginDrag attaches the car there and the ground as body A. A
// joint holding some other car is left alone.
void GameLayer::destroyBodyOf(PhysicsSprite& piece) {
    // Box2D destroys a body's joints with it; forget the drag joint before it dangles.
    if (m_mouseJoint && piece.getBody() && m_mouseJoint->GetBodyB() == piece.getBody()) {
        destroyMouseJoint();
    }
    piece.destroyBody();
}

// True only between moves: no car selected, none coasting after a lift and none sliding to its
// cell.
bool GameLayer::isIdle() const {
    return !m_selected && m_isTouchable && !m_isReleased && !m_isSnapping;
}

void GameLayer::touchBegan(const engine::Vec2& point) {
    if (engine::Director::getInstance()->isPaused()) {
        return;
    }
    // Another finger while a drag is in progress: the drag ends as on its own finger's lift, rather than
    // freezing the car where it stands and handing its start cell to the new finger.
    finishPendingDrag();
    // These are set after finishPendingDrag, because the lift it performs marks the touch as ended
    // and would otherwise overwrite the new finger's state.
    m_isTap = true;
    m_isTouchEnded = false;
    m_touchPoint = point;
    // While a released car snaps, the finger waits: its drag starts when the board takes touches again.
    m_isFingerWaiting = !m_isTouchable && !m_isCleared;
    m_fingerDownPoint = point;
    beginDrag(point, point);
}

// The hit point chooses the car and the target is where the pull starts. They are the same for a
// fresh touch, but differ when resetRollback starts the drag of a finger that waited and moved
// meanwhile.
void GameLayer::beginDrag(const engine::Vec2& hitPoint, const engine::Vec2& target) {
    if (!m_isCleared && m_isTouchable) {
        std::vector<PhysicsSprite*> cars(m_enemies.begin(), m_enemies.end());
        cars.push_back(m_player.get());
        for (PhysicsSprite* car : cars) {
            // Any car still movable from an earlier drag is made static again, so that at most the
            // car chosen below can move.
            if (car->getBody() && car->getBody()->GetType() != b2_staticBody) {
                destroyMouseJoint();
                destroyBodyOf(*car);
                car->createBody(0);
            }
        }
        // A square of 10 by 10 points round the finger: a touch at (100, 200) tests from (95, 195)
        // to (105, 205). The player is tried first, then the enemies in load order, and the first
        // match wins.
        const engine::Rect hit{hitPoint.x - kHitHalfSize, hitPoint.y - kHitHalfSize, 2 * kHitHalfSize,
                               2 * kHitHalfSize};
        if (hit.intersectsRect(boxOf(*m_player))) {
            m_selected = m_player.get();
        } else {
            for (EnemyBodySprite* enemy : m_enemies) {
                if (hit.intersectsRect(boxOf(*enemy))) {
                    m_selected = enemy;
                    break;
                }
            }
        }
        checkMoveable();
    }
    if (!m_selected || m_isCleared || !m_isTouchable) {
        return;
    }
    ++m_dragCount;
    // Remembered so that resetRollback can tell whether the car changed cell, which is what counts
    // as a move.
    m_startCell = getCurrentCell();
    if (!isGameStarted()) {
        return;
    }
    destroyMouseJoint();
    const bool isVertical = isSelectedVertical();
    // Just the coordinate along the car's axis is used and the other stays 0, here and in
    // touchMoved, so the joint does not pull the car sideways. For a vertical car and a finger at
    // y 320 the target is (0, 10) metres.
    const b2Vec2 pull =
        isVertical ? b2Vec2(0.0f, target.y / kPointsPerMeter) : b2Vec2(target.x / kPointsPerMeter, 0.0f);
    // The static body has to go first, since LoadBody refuses to make a second one over a live
    // body.
    destroyBodyOf(*m_selected);
    m_selected->select();
    b2Body* body = m_selected->getBody();
    b2MouseJointDef def;
    def.bodyA = m_groundBody;
    def.bodyB = body;
    def.target = pull;
    def.collideConnected = true;
    // Scaling by mass lets light and heavy cars respond alike. The mass is read from the body
    // select() has just made; a static body would report 0 and leave the joint without force.
    def.maxForce = 1000.0f * body->GetMass();
    // Box2D 2.3's mouse joint defaults (5 Hz, damping ratio 0.7) as 2.4's stiffness and damping.
    b2LinearStiffness(def.stiffness, def.damping, 5.0f, 0.7f, def.bodyA, def.bodyB);
    m_mouseJoint = static_cast<b2MouseJoint*>(m_world->CreateJoint(&def));
}

void GameLayer::touchMoved(const engine::Vec2& point) {
    if (engine::Director::getInstance()->isPaused()) {
        return;
    }
    // The slop is measured from the last accepted point, not from where the finger went down. The
    // tap flag matters later, when snapReleased leaves out the move sound for a tap.
    if (std::fabs(point.y - m_touchPoint.y) > kTapSlop || std::fabs(point.x - m_touchPoint.x) > kTapSlop) {
        m_isTap = false;
    }
    if (isGameStarted() && !m_isCleared && m_selected && m_isTouchable) {
        const bool isVertical = isSelectedVertical();
        const float d = isVertical ? point.y - m_touchPoint.y : point.x - m_touchPoint.x;
        // Obstacles are looked up again when the finger reverses, rather than on every movement.
        // Direction 0 is toward larger coordinates and 1 toward smaller ones; a step of zero
        // counts as 1.
        if (d > 0.0f) {
            if (m_dragDirection == 1) {
                checkMoveable();
            }
            m_dragDirection = 0;
        } else {
            if (m_dragDirection == 0) {
                checkMoveable();
            }
            m_dragDirection = 1;
        }
        // A blocked step returns without storing the point, so the next difference is still
        // measured from the last accepted position. If that was y 200 and up is blocked, a finger
        // at 230 has to come back below 200 before the car follows it.
        if ((d > 0.0f && !m_selected->getMoveUp()) || (d < 0.0f && !m_selected->getMoveDown())) {
            return;
        }
        if (!m_mouseJoint) {
            return;
        }
        m_mouseJoint->SetTarget(isVertical ? b2Vec2(0.0f, point.y / kPointsPerMeter)
                                           : b2Vec2(point.x / kPointsPerMeter, 0.0f));
        // Box2D 2.4 no longer wakes the body when the target is unchanged; 2.3 always did.
        m_mouseJoint->GetBodyB()->SetAwake(true);
    }
    // Also reached while no car is held, which keeps the position of a waiting finger current for
    // resetRollback.
    m_touchPoint = point;
}

void GameLayer::touchEnded(const engine::Vec2&) {
    if (engine::Director::getInstance()->isPaused()) {
        return;
    }
    handleLift();
}

void GameLayer::finishPendingDrag() {
    m_isFingerWaiting = false;
    if (m_selected && m_isTouchable && !m_isCleared) {
        handleLift();
    }
}

// Ends a drag in one of two ways: a car pressed still against a neighbour is placed on its cell at
// once, and any other is left for the tick to bring to rest and snap. With no car held it only
// records that the finger is up.
void GameLayer::handleLift() {
    m_isTouchEnded = true;
    m_isFingerWaiting = false;
    if (!m_selected || m_isCleared || !m_isTouchable) {
        return;
    }
    // Closes the board to new drags until resetRollback opens it again.
    m_isTouchable = false;
    const int tag = m_selected->getSprite()->getTag();
    if (isCarTag(tag) && m_selected->getBody()) {
        const b2Vec2 velocity = m_selected->getBody()->GetLinearVelocity();
        const float along = isSelectedVertical() ? velocity.y : velocity.x;
        if (along == 0.0f && !m_noHeadOnContact) {
            // Pressed into its neighbour, the car has sunk into it by a point or two: it goes to its
            // cell boundary at once, or it would stay off the grid overlapping the neighbour.
            engine::Vec2 target;
            float half = 0.0f;
            if (findSnapTarget(target, half)) {
                // Moving the picture is enough, because resetRollback makes the new static body at
                // the picture's position.
                m_selected->getSprite()->setPosition(target);
            }
            resetRollback();
            CommonFunction::myEffectPlayWithFile("SE_Move.wav");
            return;
        }
    }
    // The joint is kept, so the car goes on toward its last target. From the next tick on,
    // snapReleased waits for it to come to rest.
    m_isReleased = true;
}

void GameLayer::checkMoveable() {
    if (!m_selected) {
        return;
    }
    // Both directions start out free, and each obstacle found below takes one away.
    m_selected->setMoveUp(true);
    m_selected->setMoveDown(true);
    const bool isVertical = isSelectedVertical();
    const engine::Rect own = boxOf(*m_selected);
    const engine::Vec2 centre = m_selected->getSprite()->getPosition();
    // The reach on each side is a sixth of the player car's height, whichever car is selected:
    // with a player 96 points high, the car's rectangle grows by 16 points at both ends.
    const float length = boxOf(*m_player).size.height;
    const float w = own.size.width;
    const float h = own.size.height;
    const engine::Rect ahead =
        isVertical ? engine::Rect{centre.x - w / 2, centre.y - h / 2 - length / 6, w, h + length / 3}
                   : engine::Rect{centre.x - w / 2 - length / 6, centre.y - h / 2, w + length / 3, h};
    const float aheadCentre = isVertical ? ahead.getMidY() : ahead.getMidX();
    auto along = [isVertical](const engine::Rect& r) { return isVertical ? r.getMidY() : r.getMidX(); };
    auto testObstacle = [&](const PhysicsSprite& piece) {
        const engine::Rect box = boxOf(piece);
        if (!ahead.intersectsRect(box)) {
            return;
        }
        if (along(box) < aheadCentre) {
            m_selected->setMoveDown(false);
        } else {
            m_selected->setMoveUp(false);
        }
    };
    for (EnemyBodySprite* enemy : m_enemies) {
        // The selected car always overlaps its own enlarged rectangle and would block itself.
        if (enemy != m_selected) {
            testObstacle(*enemy);
        }
    }
    for (EnemyBodySprite* block : m_blocks) {
        testObstacle(*block);
    }
    if (m_selected != m_player.get()) {
        const engine::Rect box = boxOf(*m_player);
        if (ahead.intersectsRect(box)) {
            if (aheadCentre < along(box)) {
                m_selected->setMoveUp(false);
            } else {
                m_selected->setMoveDown(false);
            }
        }
    }
}

// Returns the tag of the first cell that overlaps the car and passes the edge test, or kTagPlayer
// when there is none. Only equality with an earlier result matters to the callers.
int GameLayer::getCurrentCell() const {
    if (!m_selected) {
        return kTagPlayer;
    }
    const engine::Rect car = boxOf(*m_selected);
    const bool isVertical = car.size.width < car.size.height;
    for (const CellSprite* cell : m_cells) {
        const engine::Rect box = cell->getBoundingBox();
        if (!box.intersectsRect(car)) {
            continue;
        }
        // For a vertical car the cell's bottom edge must lie more than 3 points below the car's
        // middle: with the middle at 200, a cell starting at 190 passes and one starting at 198
        // does not. Horizontal cars use the cell's right edge in the same way.
        if (isVertical ? box.getMinY() < car.getMidY() - kCellMargin
                       : box.getMaxX() > car.getMidX() + kCellMargin) {
            return cell->getTag();
        }
    }
    return kTagPlayer;
}

void GameLayer::update(float dt) {
    if (!m_isUpdating) {
        return;
    }
    m_fixedTimestepAccumulator += dt;
    // Whole steps are taken from the accumulated time and the remainder is kept. With a step of
    // 1/60 second, 0.04 seconds would give 2 steps and carry about 0.0067 over.
    const int steps = static_cast<int>(std::floor(m_fixedTimestepAccumulator / kGameLayerFPS));
    if (steps > 0) {
        m_fixedTimestepAccumulator -= static_cast<float>(steps) * kGameLayerFPS;
    }
    // Steps above the limit are dropped, not postponed, since their time has already been
    // subtracted: of 8 due steps, 5 run and 3 are lost.
    for (int i = 0; i < std::min(steps, kMaxStepsPerUpdate); ++i) {
        tick(kGameLayerFPS);
    }
    m_world->ClearForces();
}

// The order matters: the world moves first, the rules then correct velocities from pictures and
// contacts, and the pictures are brought into line last. Bodies are destroyed or remade after
// Step, because Box2D does not allow that while it is stepping.
void GameLayer::tick(float dt) {
    ++m_stepCount;
    m_world->Step(dt, 8, 1);
    // Pictures follow their bodies only in synchroniseBodies, at the end of the step: the player car's
    // and the goal marker's rectangles are taken once for the rules before it.
    const engine::Node* goal = getChildByTag(kTagGoal);
    const engine::Rect goalBox = goal ? goal->getBoundingBox() : engine::Rect{};
    const engine::Rect playerBox = m_player ? boxOf(*m_player) : engine::Rect{};
    if (goal) {
        leaveBoard(playerBox, goalBox);
    }
    if (!m_isCleared) {
        // Has to run before limitSpeed, because it acts only on speeds above the limit and
        // limitSpeed would already have cut them down.
        stopOverlaps();
        if (m_isReleased && m_selected) {
            // This can finish the move and clear m_selected, or select a new car for a waiting
            // finger, so the rules after it look the selection up afresh.
            snapReleased();
        }
        limitSpeed();
        stopAtContacts();
        if (goal) {
            checkClear(playerBox, goalBox);
        }
    }
    synchroniseBodies();
}

void GameLayer::leaveBoard(const engine::Rect& playerBox, const engine::Rect& goalBox) {
    b2Body* body = m_player ? m_player->getBody() : nullptr;
    if (!body) {
        return;
    }
    auto degrees = [body] { return body->GetAngle() * kDegreesPerRadian; };
    if (playerBox.getMinY() <= goalBox.getMinY() && degrees() == 0.0f) {
        body->SetEnabled(false);
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    }
    if (!body->IsEnabled() && degrees() != 90.0f) {
        body->SetTransform(body->GetPosition(), body->GetAngle() + kTurnPerStep);
    }
    if (degrees() == 90.0f && !body->IsEnabled()) {
        body->SetEnabled(true);
        body->ApplyLinearImpulse(b2Vec2(50.0f, 0.0f), body->GetPosition(), true);
    }
}

// Acts only after the lift and above the speed limit: a car that fast could run through a
// neighbour, so it is halted as soon as its picture overlaps another piece.
void GameLayer::stopOverlaps() {
    b2Body* body = m_selected ? m_selected->getBody() : nullptr;
    if (!body || !m_isTouchEnded) {
        return;
    }
    const b2Vec2 velocity = body->GetLinearVelocity();
    if (!(std::fabs(velocity.x) > kSpeedLimit || std::fabs(velocity.y) > kSpeedLimit)) {
        return;
    }
    const engine::Rect own = boxOf(*m_selected);
    auto stopIfOverlapping = [&](const PhysicsSprite& piece) {
        if (own.intersectsRect(boxOf(piece))) {
            body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        }
    };
    const int tag = m_selected->getSprite()->getTag();
    if (m_selected == m_player.get()) {
        for (EnemyBodySprite* enemy : m_enemies) {
            stopIfOverlapping(*enemy);
        }
    } else if (isCarTag(tag)) {
        for (EnemyBodySprite* enemy : m_enemies) {
            // Tags are unique among enemies, so this keeps the car from being tested against
            // itself.
            if (enemy->getSprite()->getTag() != tag) {
                stopIfOverlapping(*enemy);
            }
        }
        stopIfOverlapping(*m_player);
    } else {
        return;
    }
    for (EnemyBodySprite* block : m_blocks) {
        stopIfOverlapping(*block);
    }
}

// Clamping also clears the sideways part: a vertical car at (2, 20) becomes (0, 15). A velocity
// within the limit is left untouched.
void GameLayer::limitSpeed() {
    b2Body* body = m_selected ? m_selected->getBody() : nullptr;
    if (!body) {
        return;
    }
    const b2Vec2 velocity = body->GetLinearVelocity();
    if (isSelectedVertical()) {
        if (velocity.y > kSpeedLimit) {
            body->SetLinearVelocity(b2Vec2(0.0f, kSpeedLimit));
        } else if (velocity.y < -kSpeedLimit) {
            body->SetLinearVelocity(b2Vec2(0.0f, -kSpeedLimit));
        }
    } else {
        if (velocity.x > kSpeedLimit) {
            body->SetLinearVelocity(b2Vec2(kSpeedLimit, 0.0f));
        } else if (velocity.x < -kSpeedLimit) {
            body->SetLinearVelocity(b2Vec2(-kSpeedLimit, 0.0f));
        }
    }
}

// Halts both bodies of each contact between pictures and records whether the selected car was
// stopped along its own axis. handleLift relies on that result to tell a car pressed against a
// neighbour from one merely touching at the side.
void GameLayer::stopAtContacts() {
    bool isHeadOn = false;
    const int selectedTag = m_selected ? m_selected->getSprite()->getTag() : -1;
    // Head-on when the rectangles do not overlap along the selected car's axis.
    auto headOn = [this](int tag, const engine::Rect& own, const engine::Rect& other) {
        const EnemyBodySprite* enemy = isCarTag(tag) ? enemyWithTag(tag) : nullptr;
        const bool isVertical = tag == kTagPlayer || (enemy && enemy->getIsUpDown());
        if (tag != kTagPlayer && !enemy) {
            return false;
        }
        // For a vertical car spanning y 100 to 150, a neighbour at 152 to 200 is head-on, while
        // one at 120 to 170 lies alongside. A gap is possible at contact because the outlines can
        // be longer than the pictures.
        return isVertical ? own.getMaxY() < other.getMinY() || own.getMinY() > other.getMaxY()
                          : own.getMaxX() < other.getMinX() || own.getMinX() > other.getMaxX();
    };
    for (const Contact& contact : m_contactListener->getContacts()) {
        b2Body* bodyA = contact.fixtureA->GetBody();
        b2Body* bodyB = contact.fixtureB->GetBody();
        const engine::Node* a = pictureOf(bodyA);
        const engine::Node* b = pictureOf(bodyB);
        if (!a || !b || a->getTag() == 0) {
            continue;
        }
        bodyA->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        bodyB->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        const engine::Rect ra = a->getBoundingBox();
        const engine::Rect rb = b->getBoundingBox();
        bool isThisHeadOn = false;
        if (m_selected && a->getTag() == selectedTag) {
            isThisHeadOn = headOn(selectedTag, ra, rb);
        } else if (m_selected && b->getTag() == selectedTag) {
            // The arguments are swapped so that the selected car's rectangle always comes first.
            isThisHeadOn = headOn(selectedTag, rb, ra);
        }
        if (isThisHeadOn) {
            isHeadOn = true;
            m_noHeadOnContact = false;
        }
    }
    if (!isHeadOn) {
        m_noHeadOnContact = true;
    }
}

void GameLayer::checkClear(const engine::Rect& playerBox, const engine::Rect& goalBox) {
    if (m_isCleared) {
        return;
    }
    // Both rectangles were taken before this tick's synchroniseBodies, so the clear is noticed
    // from where the player was last drawn.
    if (playerBox.intersectsRect(goalBox)) {
        runClearSequence();
    }
}

void GameLayer::runClearSequence() {
    // Set first, because the flag shuts out touches and the tick's rules, and keeps a snap
    // callback that is still pending from making a new body in resetRollback.
    m_isCleared = true;
    m_isSnapping = false;
    destroyMouseJoint();

    engine::Sprite* banner = engine::Sprite::createWithSpriteFrameName("result_clear.png");
    if (banner) {
        const float width = banner->getBoundingBox().size.width;
        const float y = m_winSize.height * 0.55f;
        banner->setPosition(m_winSize.width + width / 2, y);
        addChild(banner, kTagBanner, kTagBanner);
        // The banner slides in from the right, waits and leaves to the left: 0.25 + 0.75 + 0.25 =
        // 1.25 seconds, the same delay the fallback below uses.
        banner->runAction(engine::Sequence::create(
            {engine::MoveTo::create(0.25f, engine::Vec2{m_center.x, y}), engine::DelayTime::create(0.75f),
             engine::MoveTo::create(0.25f, engine::Vec2{-width / 2, y}),
             engine::CallFunc::create([this] { endGame(true); })}));
    } else {
        // Without its picture the banner's timing still ends the stage.
        scheduleOnce([this](float) { endGame(true); }, 1.25f, "GameLayer::clearBanner");
    }

    // The body must go before the picture runs its exit actions, or synchroniseBodies would put
    // the picture back at the body's position on each tick.
    destroyBodyOf(*m_player);
    setTouchEnables(false);

    const engine::Node* lot = getChildByTag(kTagLot);
    const engine::Rect lotBox = lot ? lot->getBoundingBox() : engine::Rect{};
    engine::Sprite* car = m_player->getSprite();
    // The car moves to about a sixth of the lot's height above its bottom edge, turns at once and
    // drives off to the right.
    car->runAction(engine::Sequence::create(
        {engine::MoveTo::create(
             0.1f, engine::Vec2{car->getPositionX(), lotBox.getMinY() + 0.16624685f * lotBox.size.height}),
         engine::RotateTo::create(0.0f, -90.0f),
         engine::MoveBy::create(0.3f, engine::Vec2{m_winSize.width * 0.65f, 0.0f})}));

    // Removing the remaining bodies leaves the other pictures standing where they were last drawn.
    for (EnemyBodySprite* block : m_blocks) {
        destroyBodyOf(*block);
    }
    for (EnemyBodySprite* enemy : m_enemies) {
        destroyBodyOf(*enemy);
    }
    CommonFunction::myEffectPlayWithFile("SE_Clear.mp3");
}

void GameLayer::synchroniseBodies() {
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        engine::Node* picture = pictureOf(body);
        if (!picture) {
            continue;
        }
        // The flag decides which side leads. Normally a body places its picture, so (5, 10) metres
        // becomes (160, 320) points and the angle changes sign as it turns into degrees. During a
        // snap the picture's action leads and the bodies are moved after it, upright.
        if (!m_isSnapping) {
            const b2Vec2 position = body->GetPosition();
            picture->setPosition(position.x * kPointsPerMeter, position.y * kPointsPerMeter);
            picture->setRotation(-body->GetAngle() * kDegreesPerRadian);
        } else {
            const engine::Vec2 position = picture->getPosition();
            body->SetTransform(b2Vec2(position.x / kPointsPerMeter, position.y / kPointsPerMeter), 0.0f);
        }
    }
}

// Called on each tick after a lift until the car has come to rest, then starts the slide to the
// cell boundary once.
void GameLayer::snapReleased() {
    const int tag = m_selected->getSprite()->getTag();
    b2Body* body = m_selected->getBody();
    if (!isCarTag(tag) || !body) {
        return;
    }
    const bool isVertical = isSelectedVertical();
    const b2Vec2 velocity = body->GetLinearVelocity();
    engine::log("%f", static_cast<double>(std::round(velocity.y)));
    if (!isAtRest(isVertical ? velocity.y : velocity.x)) {
        return;
    }
    // Cleared here so that the next tick does not start a second snap.
    m_isReleased = false;
    engine::Vec2 target;
    float half = 0.0f;
    if (!findSnapTarget(target, half)) {
        // Off the grid: the car stays where it came to rest and the move completes as it is.
        resetRollback();
        return;
    }
    engine::Sprite* picture = m_selected->getSprite();
    const engine::Rect car = picture->getBoundingBox();
    // The slide takes 0.1 seconds per half cell width: 32 points with a half width of 16 take 0.2
    // seconds. The half width comes from findSnapTarget.
    const float distance =
        isVertical ? std::fabs(target.y - car.getMidY()) : std::fabs(target.x - car.getMidX());
    const float duration =
        static_cast<float>(static_cast<double>(distance) * 0.1 / static_cast<double>(half));
    // From now on synchroniseBodies follows the picture. Without this the body would pull the
    // picture back on each tick and undo the action.
    m_isSnapping = true;
    picture->stopAllActions();
    picture->runAction(
        engine::Sequence::create({engine::MoveTo::create(duration, target), engine::DelayTime::create(0.1f),
                                  engine::CallFunc::create([this] { resetRollback(); })}));
    const auto* enemy = dynamic_cast<const EnemyBodySprite*>(m_selected);
    // A vertical piece of type 5 snaps without sound, as does any car that was only tapped.
    const bool isSilent = isVertical && enemy && enemy->getType() == 5;
    if (!m_isTap && !isSilent) {
        CommonFunction::myEffectPlayWithFile("SE_Move.wav");
    }
}

// Finds the cell whose middle is nearest the car's bottom edge, or its right edge for a horizontal
// car, and returns the position that puts this edge on a cell boundary. Returns false with the
// target unchanged when no overlapping cell is within 1000 points.
bool GameLayer::findSnapTarget(engine::Vec2& target, float& half) const {
    const bool isVertical = isSelectedVertical();
    const engine::Rect car = boxOf(*m_selected);
    const CellSprite* best = nullptr;
    float bestDistance = 1000.0f;
    for (const CellSprite* cell : m_cells) {
        const engine::Rect box = cell->getBoundingBox();
        if (!box.intersectsRect(car)) {
            continue;
        }
        // Overwritten for each overlapping cell, so the caller gets the half width of the last
        // one, not necessarily of the chosen one.
        half = box.size.width / 2;
        const float d =
            isVertical ? std::fabs(box.getMidY() - car.getMinY()) : std::fabs(box.getMidX() - car.getMaxX());
        if (d < bestDistance) {
            bestDistance = d;
            best = cell;
        }
    }
    if (!best) {
        return false;
    }
    const engine::Rect cellBox = best->getBoundingBox();
    // Starts from the current position so that the coordinate across the car's axis stays as it
    // is.
    target = m_selected->getSprite()->getPosition();
    if (isVertical) {
        // The bottom edge goes to whichever side of the cell's middle it already lies on. For a
        // car 80 high and a cell from 90 to 130, a bottom at 105 gives a centre of 130, and a
        // bottom at 115 gives 170.
        target.y = car.getMinY() > cellBox.getMidY() ? cellBox.getMaxY() + car.size.height / 2
                                                     : cellBox.getMinY() + car.size.height / 2;
    } else {
        target.x = car.getMaxX() > cellBox.getMidX() ? cellBox.getMaxX() - car.size.width / 2
                                                     : cellBox.getMinX() - car.size.width / 2;
    }
    return true;
}

// Rounding treats any speed below half a metre per second as rest: 0.4 and -0.4 pass, 0.5 does
// not.
bool GameLayer::isAtRest(float speed) {
    return std::round(speed) == 0.0f;
}

// Completes a move, whether it was snapped, placed at once or left off the grid: it reports a
// changed cell, makes the car static and opens the board again.
void GameLayer::resetRollback() {
    m_isSnapping = false;
    if (m_selected && !m_isCleared) {
        if (m_mouseJoint && isGameStarted()) {
            destroyMouseJoint();
        }
        const int tag = m_selected->getSprite()->getTag();
        if (isCarTag(tag)) {
            // Compared while the car is still selected, because getCurrentCell needs the
            // selection. A car put back in its starting cell does not count as a move.
            if (getCurrentCell() != m_startCell) {
                updateScore();
            }
            // The new static body is made at the picture's final position, which discards any
            // speed the old one had left.
            destroyBodyOf(*m_selected);
            m_selected->createBody(0);
        }
    }
    // The board must be touchable and the selection empty before a waiting finger is served, since
    // beginDrag does nothing on a closed board and would keep an old selection if it hit no car.
    m_isTouchable = true;
    m_selected = nullptr;
    if (m_isFingerWaiting) {
        // The car under the spot where the finger went down, pulled from where the finger is now.
        m_isFingerWaiting = false;
        beginDrag(m_fingerDownPoint, m_touchPoint);
    }
}

void GameLayer::switchScheduleUpdate(bool on) {
    // update tests this flag itself, so a call from elsewhere does nothing while the game is
    // stopped.
    m_isUpdating = on;
    if (on) {
        schedule([this](float dt) { update(dt); }, kGameLayerFPS, kUpdateKey);
    } else {
        unschedule(kUpdateKey);
    }
}

void GameLayer::startGame() {
    switchScheduleUpdate(true);
}

// Reached from the clear banner's last action or its timed fallback. Stepping stops before the
// delegate is told the result.
void GameLayer::endGame(bool success) {
    engine::log("GameLayer::endGame(%s)", success ? "true" : "false");
    switchScheduleUpdate(false);
    if (m_delegate) {
        m_delegate->endGame(success);
    }
}

void GameLayer::updateScore() {
    if (m_delegate) {
        m_delegate->updateScore();
    }
}

void GameLayer::setTouchEnables(bool enabled) {
    if (m_delegate) {
        m_delegate->setTouchEnables(enabled);
    }
}

int GameLayer::getScore() {
    return m_delegate ? m_delegate->getScore() : 0;
}

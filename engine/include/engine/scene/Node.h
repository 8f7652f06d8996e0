#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scheduler;

/// A node of the scene graph: a transform, a look (visibility, opacity, colour) and ordered children.
///
/// Ownership: a parent retains its children; `create()` returns an autoreleased node that dies at the next
/// pool drain unless something (a parent, a `RefPtr`) retains it.
///
/// Life cycle, as the director drives it when a node joins or leaves the running scene:
/// `onEnter` (the node first, then its children in child order), `onEnterTransitionDidFinish` (same order),
/// `onExitTransitionDidStart` and `onExit` (children first, then the node). Overrides must call the base.
/// A node is running between `onEnter` and `onExit`; its scheduled callbacks, actions and touch
/// listeners only run while it is running and not paused.
class Node : public Ref {
public:
    /// A new autoreleased node, or null if `init` fails.
    static Node* create();

    /// Second construction phase; subclasses override it and call the base first. False means failure.
    virtual bool init();

    // Children.

    /// Adds `child` (which must have no parent) with a z-order and a tag (-1 keeps the child's own tag);
    /// the parent retains it. If this node is running, the child enters at once.
    void addChild(Node* child, int localZOrder = 0, int tag = -1);
    /// Adds `child` with a z-order and a name.
    void addChild(Node* child, int localZOrder, const std::string& name);
    /// Removes `child`; with `cleanup` its actions, scheduled callbacks and touch listeners (and those of
    /// its whole subtree) are stopped for good. The child dies unless someone else retains it.
    void removeChild(Node* child, bool cleanup = true);
    /// Removes the first child with `tag` (nothing if there is none).
    void removeChildByTag(int tag, bool cleanup = true);
    /// Removes the first child named `name` (nothing if there is none).
    void removeChildByName(const std::string& name, bool cleanup = true);
    /// Removes every child, with cleanup.
    void removeAllChildren();
    /// Removes every child.
    void removeAllChildrenWithCleanup(bool cleanup);
    /// Removes this node from its parent (nothing without a parent).
    void removeFromParentAndCleanup(bool cleanup);
    /// Removes this node from its parent, with cleanup.
    void removeFromParent();
    /// First child (in child order) with `tag`, or null.
    Node* getChildByTag(int tag) const;
    /// First child (in child order) named `name`, or null.
    Node* getChildByName(const std::string& name) const;
    /// The children in child order: ascending local z-order, then order of arrival. Returns a copy, so
    /// adding or removing children while walking it is safe.
    std::vector<Node*> getChildren() const;
    /// Number of children.
    std::size_t getChildrenCount() const { return m_children.size(); }
    /// Changes whenever any node gains or loses a child or a child's z-order changes, so that caches of
    /// drawing order (the touch dispatcher's) can tell that they are stale.
    static std::uint64_t getTreeRevision();
    /// The parent (not owned), or null.
    Node* getParent() const { return m_parent; }

    // Identity and ordering.

    /// Tag for finding the node with `getChildByTag` (-1 by default).
    void setTag(int tag) { m_tag = tag; }
    /// The tag.
    int getTag() const { return m_tag; }
    /// Name for finding the node with `getChildByName` (empty by default).
    void setName(std::string name) { m_name = std::move(name); }
    /// The name.
    const std::string& getName() const { return m_name; }
    /// Changes the z-order; among siblings of equal z-order the node then counts as the newest.
    void setLocalZOrder(int localZOrder);
    /// Drawing order among siblings: lower first.
    int getLocalZOrder() const { return m_localZOrder; }

    // Geometry. Positions and sizes are in points, angles in degrees.

    /// Where the anchor point sits in the parent's coordinates.
    void setPosition(Vec2 position);
    /// Position from two coordinates, in points.
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    /// Changes only the x coordinate.
    void setPositionX(float x) { setPosition(Vec2{x, m_position.y}); }
    /// Changes only the y coordinate.
    void setPositionY(float y) { setPosition(Vec2{m_position.x, y}); }
    /// The position in parent coordinates, in points.
    Vec2 getPosition() const { return m_position; }
    /// The x coordinate of the position.
    float getPositionX() const { return m_position.x; }
    /// The y coordinate of the position.
    float getPositionY() const { return m_position.y; }
    /// The anchor point as fractions of the content size: (0, 0) bottom-left, (0.5, 0.5) centre.
    /// Scale and rotation happen about it. Node's default is (0, 0).
    void setAnchorPoint(Vec2 anchor);
    /// The anchor point as fractions of the content size.
    Vec2 getAnchorPoint() const { return m_anchorPoint; }
    /// The untransformed size of the node's content, in points.
    virtual void setContentSize(Size size);
    /// The content size in points.
    Size getContentSize() const { return m_contentSize; }
    /// Sets both scale factors.
    void setScale(float scale);
    /// Horizontal scale factor (1: natural size).
    void setScaleX(float scaleX);
    /// Vertical scale factor (1: natural size).
    void setScaleY(float scaleY);
    /// The x scale; asserts that both are equal.
    float getScale() const;
    /// The horizontal scale factor.
    float getScaleX() const { return m_scaleX; }
    /// The vertical scale factor.
    float getScaleY() const { return m_scaleY; }
    /// Rotation in degrees, clockwise positive.
    void setRotation(float degrees);
    /// Rotation in degrees, clockwise positive.
    float getRotation() const { return m_rotation; }

    /// The node's content rectangle in the parent's coordinates: the box around it after position,
    /// scale and rotation.
    Rect getBoundingBox() const;
    /// Maps node coordinates (points, origin at the content's bottom-left) to the parent's.
    AffineTransform getNodeToParentTransform() const;
    /// Maps node coordinates to world (window) coordinates through every ancestor.
    AffineTransform getNodeToWorldTransform() const;
    /// Maps world coordinates to node coordinates.
    AffineTransform getWorldToNodeTransform() const;
    /// A world point in this node's coordinates.
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    /// A point of this node's coordinates in world coordinates.
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    // Look.

    /// An invisible node draws neither itself nor its children (it still runs and gets touches).
    virtual void setVisible(bool visible) { m_isVisible = visible; }
    /// False after `setVisible(false)`.
    bool isVisible() const { return m_isVisible; }
    /// Opacity from 0 (clear) to 255 (opaque); applies to this node's own drawing only.
    virtual void setOpacity(std::uint8_t opacity) { m_opacity = opacity; }
    /// Opacity from 0 to 255.
    std::uint8_t getOpacity() const { return m_opacity; }
    /// Colour multiplied into this node's own drawing.
    virtual void setColor(Color3B color) { m_color = color; }
    /// The colour (white by default).
    Color3B getColor() const { return m_color; }

    // Life cycle (see the class comment for the order).

    /// The node joins the running scene: it starts running, then its children enter.
    virtual void onEnter();
    /// The scene change that brought the node in has finished (at once without a transition).
    virtual void onEnterTransitionDidFinish();
    /// A scene change that takes the node away has started.
    virtual void onExitTransitionDidStart();
    /// The node leaves the running scene: its children exit, then it stops running.
    virtual void onExit();
    /// Stops this node's and its subtree's actions, scheduled callbacks and touch listeners for good.
    virtual void cleanup();
    /// True between `onEnter` and `onExit`.
    bool isRunning() const { return m_isRunning; }

    /// Pauses this node only: its scheduled callbacks, its actions and its touch listeners stop; the
    /// children are not affected. Kept across leaving and re-entering the scene.
    void pause();
    /// Undoes `pause`.
    void resume();
    /// True after `pause` until `resume`.
    bool isPaused() const { return m_isPaused; }

    // Actions. Without a director nothing runs: running asserts, stopping does nothing.

    /// Runs `action` on this node (retained until it is done or stopped) and returns it. It is first
    /// stepped in the next scheduler tick.
    Action* runAction(Action* action);
    /// Stops every action of this node.
    void stopAllActions();
    /// Stops `action` if it runs on this node.
    void stopAction(Action* action);
    /// Stops the first running action with `tag`.
    void stopActionByTag(int tag);
    /// The first running action with `tag`, or null.
    Action* getActionByTag(int tag) const;
    /// Number of actions running (or about to start) on this node.
    std::size_t getNumberOfRunningActions() const;

    // Scheduling. Callbacks receive the time since their previous call, in seconds.

    /// Calls `update(dt)` every frame.
    void scheduleUpdate();
    /// Stops the calls of `update`.
    void unscheduleUpdate();
    /// Calls `callback` every frame under `key` (a key of this node scheduled again is replaced).
    void schedule(std::function<void(float)> callback, const std::string& key);
    /// Calls `callback` every `intervalSeconds` (every frame for 0), for ever.
    void schedule(std::function<void(float)> callback, float intervalSeconds, const std::string& key);
    /// Calls `callback` first after `delaySeconds`, then every `intervalSeconds`, `repeat` + 1 times in
    /// all (`Scheduler::kRepeatForever` for no end).
    void schedule(std::function<void(float)> callback, float intervalSeconds, unsigned repeat,
                  float delaySeconds, const std::string& key);
    /// Calls `callback` once after `delaySeconds`.
    void scheduleOnce(std::function<void(float)> callback, float delaySeconds, const std::string& key);
    /// Removes the callback scheduled under `key` (nothing if there is none).
    void unschedule(const std::string& key);
    /// True while a callback is scheduled under `key`.
    bool isScheduled(const std::string& key) const;
    /// Removes every scheduled callback of this node, `update` included.
    void unscheduleAllCallbacks();
    /// Called every frame after `scheduleUpdate`, with the frame time in seconds.
    virtual void update(float dt);

    // Services (owned by the director, reached through the installed `NodeServices`).

    /// The director's scheduler, or null while there is no director.
    Scheduler* getScheduler() const;
    /// The director's action manager, or null while there is no director.
    ActionManager* getActionManager() const;
    /// The director's event dispatcher, for registering touch listeners; null while there is no director.
    EventDispatcher* getEventDispatcher() const;

    // Drawing.

    /// Draws this node alone; `world` maps node coordinates to window points. Node draws nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& world);
    /// Draws the subtree if visible: children with negative z-order, then this node, then the others.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);

    /// Adds class-specific fields (frame name, label text...) to a debugging description of the node.
    virtual void describe(ValueMap& description) const;

protected:
    Node();
    ~Node() override;

private:
    struct Child {
        RefPtr<Node> node;
        std::uint64_t arrival = 0;
    };

    void insertChild(Node* child, int localZOrder);
    void detachChild(std::size_t index, bool cleanup);
    /// Tells the scheduler and the action manager whether this node's callbacks and actions run (not
    /// running or paused: they wait); nothing until the node first uses them.
    void applyPauseState();
    /// From now on this node is known to the scheduler and the action manager.
    void useServices();
    void scheduleKeyed(std::function<void(float)> callback, float intervalSeconds, unsigned repeat,
                       float delaySeconds, const std::string& key);

    std::vector<Child> m_children;
    std::uint64_t m_nextArrival = 0;
    Node* m_parent = nullptr;
    int m_tag = -1;
    std::string m_name;
    int m_localZOrder = 0;
    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    bool m_isVisible = true;
    std::uint8_t m_opacity = 255;
    Color3B m_color;
    bool m_isRunning = false;
    bool m_hasFinishedEntering = false;
    bool m_isPaused = false;
    // Set by the first callback scheduled or action run: most nodes never use either, and registering
    // every node's paused state would cost two set entries per node.
    bool m_usesServices = false;
};

}  // namespace engine

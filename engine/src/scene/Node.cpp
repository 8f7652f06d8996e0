/*
 * Keeps a tree of nodes in which a parent holds references to its children, sorted by z-order, and
 * a child points back without owning. Adding to a running parent sends the enter hooks down the
 * new branch, and removing sends the exit hooks and, if asked, cleanup before the link is cut.
 * Running and paused flags together decide whether the scheduler and the action manager serve a
 * node, and they hear of it once it has scheduled or run something. Transforms are worked out from
 * position, scale, rotation and anchor when asked for, and drawing walks the sorted children with
 * the matrix passed down.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/CreateAutoreleased.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/NodeServices.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

namespace {
// Exact values at multiples of 90 degrees keep bounding boxes of turned pieces free of rounding, which
// matters for the inclusive rectangle tests of the board.
void sinCosDegrees(float degrees, double& sine, double& cosine) {
    if (degrees == 0.0f) {
        // Most nodes are not turned; the same values as the table below gives for no turn.
        sine = 0.0;
        cosine = 1.0;
        return;
    }
    const double turns = degrees / 90.0;
    if (turns == std::floor(turns)) {
        static constexpr double kSin[4] = {0.0, 1.0, 0.0, -1.0};
        static constexpr double kCos[4] = {1.0, 0.0, -1.0, 0.0};
        // The remainder of a negative number is negative in C++, so 4 is added before the second
        // one: −90 degrees gives −1, then 3, hence sine −1 and cosine 0. 450 degrees gives 5, then
        // 1.
        const long quarter = ((static_cast<long>(turns) % 4) + 4) % 4;
        sine = kSin[quarter];
        cosine = kCos[quarter];
        return;
    }
    const double radians = degrees * 3.14159265358979323846 / 180.0;
    sine = std::sin(radians);
    cosine = std::cos(radians);
}

// Bumped by every change of a parent-child link or of a z-order, in any tree.
std::uint64_t g_treeRevision = 0;
}  // namespace

// Two equal readings mean that no link and no order among siblings changed in between. Moving,
// scaling or turning a node does not count.
std::uint64_t Node::getTreeRevision() {
    return g_treeRevision;
}

Node::Node() = default;

Node::~Node() {
    assert(!m_isRunning && "a running node is owned by its parent and cannot die");
    for (Child& child : m_children) {
        // A child may outlive this node through a reference held elsewhere, and would then keep a
        // pointer to a dead parent.
        child.node->m_parent = nullptr;
    }
    if (!m_children.empty()) {
        ++g_treeRevision;
    }
    m_children.clear();
    if (const NodeServices* services = NodeServices::current()) {
        // Services may already be gone while the director itself is being torn down. Only a node that
        // scheduled or ran something is known to the scheduler and the action manager.
        Scheduler* scheduler = m_usesServices ? services->scheduler : nullptr;
        if (scheduler) {
            scheduler->unscheduleAllForTarget(this);
            scheduler->resumeTarget(this);
        }
        ActionManager* actions = m_usesServices ? services->actionManager : nullptr;
        if (actions) {
            actions->removeAllActionsFromTarget(this);
            actions->resumeTarget(this);
        }
        // Does not depend on m_usesServices, because that flag is set by scheduling and running
        // actions, not by adding listeners.
        if (EventDispatcher* dispatcher = services->eventDispatcher) {
            dispatcher->removeEventListenersForTarget(this);
        }
    }
}

Node* Node::create() {
    return createAutoreleased(new Node(), &Node::init);
}

bool Node::init() {
    return true;
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    assert(child && "addChild of null");
    assert(child != this && "a node cannot be its own child");
    assert(!child->m_parent && "child already has a parent");
    // Repeats the asserts for builds that compile them out: there a bad call changes nothing.
    if (!child || child == this || child->m_parent) {
        return;
    }
    if (tag != -1) {
        child->m_tag = tag;
    }
    insertChild(child, localZOrder);
    child->m_parent = this;
    // The child is already linked at this point, so its onEnter can reach its parent. If this node
    // is still entering, the second hook is held back, and the child gets it later from this
    // node's own onEnterTransitionDidFinish.
    if (m_isRunning) {
        child->onEnter();
        if (m_hasFinishedEntering) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) {
        child->m_name = name;
    }
    addChild(child, localZOrder, -1);
}

void Node::insertChild(Node* child, int localZOrder) {
    child->m_localZOrder = localZOrder;
    // Lands behind siblings of the same z-order, so equals keep the order of their arrival: a new
    // 0 among 0, 0, 1 goes to index 2. The search needs a sorted list, so a z-order must not be
    // changed in place.
    auto position = std::upper_bound(m_children.begin(), m_children.end(), localZOrder,
                                     [](int z, const Child& c) { return z < c.node->m_localZOrder; });
    m_children.insert(position, Child{RefPtr<Node>(child), m_nextArrival++});
    ++g_treeRevision;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) {
        return;
    }
    // The list may hold the last reference, and the child is still used after leaving it.
    RefPtr<Node> keep(child);
    if (m_isRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The exit hooks may have moved things around; look the child up again.
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](const Child& c) { return c.node.get() == child; });
    // If a hook has already taken the child out, the link and the revision were dealt with by that
    // call.
    if (it != m_children.end()) {
        child->m_parent = nullptr;
        m_children.erase(it);
        ++g_treeRevision;
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // An unknown tag gives null, which removeChild ignores. With several matches the first in
    // z-order goes.
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Walks a copy, since removeChild erases from m_children.
    for (Node* child : getChildren()) {
        removeChild(child, cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) {
        // This may drop the last reference to the node, so nothing here touches a member
        // afterwards.
        m_parent->removeChild(this, cleanup);
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

Node* Node::getChildByTag(int tag) const {
    for (const Child& child : m_children) {
        if (child.node->m_tag == tag) {
            return child.node.get();
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const Child& child : m_children) {
        if (child.node->m_name == name) {
            return child.node.get();
        }
    }
    return nullptr;
}

// Gives a snapshot in z-order that callers can walk while the real list changes. The pointers hold
// no references.
std::vector<Node*> Node::getChildren() const {
    std::vector<Node*> children;
    children.reserve(m_children.size());
    for (const Child& child : m_children) {
        children.push_back(child.node.get());
    }
    return children;
}

// With a parent, the node is taken out and inserted anew so that the list stays sorted. Even an
// unchanged value therefore moves it behind its equals and bumps the revision. No enter or exit
// hooks run.
void Node::setLocalZOrder(int localZOrder) {
    if (!m_parent) {
        m_localZOrder = localZOrder;
        return;
    }
    auto& siblings = m_parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const Child& c) { return c.node.get() == this; });
    assert(it != siblings.end() && "child missing from its parent");
    // Erasing the entry releases the parent's reference, which could otherwise destroy this node
    // before it is inserted again.
    RefPtr<Node> keep = it->node;
    siblings.erase(it);
    m_parent->insertChild(this, localZOrder);
}

void Node::setPosition(Vec2 position) {
    m_position = position;
}

void Node::setAnchorPoint(Vec2 anchor) {
    m_anchorPoint = anchor;
}

void Node::setContentSize(Size size) {
    m_contentSize = size;
}

void Node::setScale(float scale) {
    m_scaleX = scale;
    m_scaleY = scale;
}

void Node::setScaleX(float scaleX) {
    m_scaleX = scaleX;
}

void Node::setScaleY(float scaleY) {
    m_scaleY = scaleY;
}

float Node::getScale() const {
    assert(m_scaleX == m_scaleY && "getScale with different x and y scales");
    return m_scaleX;
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
}

Rect Node::getBoundingBox() const {
    if (m_rotation != 0.0f) {
        return getNodeToParentTransform().apply(Rect{0.0f, 0.0f, m_contentSize.width, m_contentSize.height});
    }
    // Unturned, as most nodes are: the transform's corners without its zero terms, the same numbers
    // in the same precision (the edges in double from the anchor, the far ones in float).
    const float left =
        static_cast<float>(m_position.x - static_cast<double>(m_scaleX) *
                                              (static_cast<double>(m_anchorPoint.x) * m_contentSize.width));
    const float bottom =
        static_cast<float>(m_position.y - static_cast<double>(m_scaleY) *
                                              (static_cast<double>(m_anchorPoint.y) * m_contentSize.height));
    // A negative scale swaps the edges. With scale −1, width 10, anchor 0.5 and position 0, left
    // is 5 and right is −5; the minimum and maximum below turn that into x −5, width 10.
    const float right = m_scaleX * m_contentSize.width + left;
    const float top = m_scaleY * m_contentSize.height + bottom;
    const float minX = std::min(left, right);
    const float minY = std::min(bottom, top);
    return {minX, minY, std::max(left, right) - minX, std::max(bottom, top) - minY};
}

AffineTransform Node::getNodeToParentTransform() const {
    double sine = 0.0;
    double cosine = 1.0;
    sinCosDegrees(m_rotation, sine, cosine);
    // Clockwise rotation in a y-up frame, after scaling, about the anchor point.
    const double a = cosine * m_scaleX;
    // The minus sign makes the turn clockwise: at 90 degrees and scale 1 the values are a 0, b −1,
    // c 1, d 0, which takes the point (1, 0), to the right, to (0, −1), below.
    const double b = -sine * m_scaleX;
    const double c = sine * m_scaleY;
    const double d = cosine * m_scaleY;
    const double anchorX = static_cast<double>(m_anchorPoint.x) * m_contentSize.width;
    const double anchorY = static_cast<double>(m_anchorPoint.y) * m_contentSize.height;
    AffineTransform t;
    t.a = static_cast<float>(a);
    t.b = static_cast<float>(b);
    t.c = static_cast<float>(c);
    t.d = static_cast<float>(d);
    // Chosen so that the anchor point lands exactly on m_position, whatever the scale and
    // rotation.
    t.tx = static_cast<float>(m_position.x - (a * anchorX + c * anchorY));
    t.ty = static_cast<float>(m_position.y - (b * anchorX + d * anchorY));
    return t;
}

// Applies the node's own transform first, then each ancestor's up to the root. Nothing is cached,
// so the cost grows with the depth of the node.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform transform = getNodeToParentTransform();
    for (const Node* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent) {
        transform = transform.concat(ancestor->getNodeToParentTransform());
    }
    return transform;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

void Node::onEnter() {
    m_hasFinishedEntering = false;
    // Must come before applyPauseState, which reads it, and before the children: a child added by
    // a hook during the walk is entered by addChild, and being absent from the copied list it is
    // not entered twice.
    m_isRunning = true;
    applyPauseState();
    for (Node* child : getChildren()) {
        if (child->m_parent == this) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set before the walk so that a child added by one of these hooks gets its second hook from
    // addChild.
    m_hasFinishedEntering = true;
    for (Node* child : getChildren()) {
        if (child->m_parent == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    for (Node* child : getChildren()) {
        if (child->m_parent == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    for (Node* child : getChildren()) {
        if (child->m_parent == this) {
            child->onExit();
        }
    }
    // Cleared after the children have left, so their hooks still see a running parent. Actions and
    // callbacks are paused, not dropped: a node removed without cleanup picks them up when it
    // enters again.
    m_isRunning = false;
    m_hasFinishedEntering = false;
    applyPauseState();
}

// Drops the actions, callbacks and listeners of the whole branch, but leaves the children
// attached.
void Node::cleanup() {
    ActionManager* actions = getActionManager();
    Scheduler* scheduler = getScheduler();
    if (m_usesServices && actions && scheduler) {
        actions->removeAllActionsFromTarget(this);
        scheduler->unscheduleAllForTarget(this);
    }
    if (EventDispatcher* dispatcher = getEventDispatcher()) {
        dispatcher->removeEventListenersForTarget(this);
    }
    for (Node* child : getChildren()) {
        child->cleanup();
    }
}

// Holds back this node alone, not its children. The flag outlasts leaving and entering the tree,
// so a paused node stays paused until resume is called.
void Node::pause() {
    m_isPaused = true;
    applyPauseState();
}

void Node::resume() {
    m_isPaused = false;
    applyPauseState();
}

// Callers run this before handing over their first action or callback, so a node that is outside
// the running tree is paused before the work is added and starts it on entering.
void Node::useServices() {
    if (!m_usesServices) {
        m_usesServices = true;
        applyPauseState();
    }
}

void Node::applyPauseState() {
    if (!m_usesServices) {
        return;
    }
    // Both conditions count: resume on a node outside the running tree still leaves it paused, and
    // so does entering while m_isPaused is set.
    const bool isActive = m_isRunning && !m_isPaused;
    Scheduler* scheduler = getScheduler();
    ActionManager* actions = getActionManager();
    if (!scheduler || !actions) {
        return;
    }
    if (isActive) {
        scheduler->resumeTarget(this);
        actions->resumeTarget(this);
    } else {
        scheduler->pauseTarget(this);
        actions->pauseTarget(this);
    }
}

Action* Node::runAction(Action* action) {
    assert(action && "runAction of null");
    ActionManager* actions = getActionManager();
    assert(actions && "runAction without a director to run it");
    if (action && actions) {
        useServices();
        actions->addAction(action, this);
    }
    return action;
}

void Node::stopAllActions() {
    if (ActionManager* actions = getActionManager()) {
        actions->removeAllActionsFromTarget(this);
    }
}

void Node::stopAction(Action* action) {
    ActionManager* actions = getActionManager();
    // The target check keeps a node from stopping an action that runs on another one.
    if (action && actions && action->getTarget() == this) {
        actions->removeAction(action);
    }
}

void Node::stopActionByTag(int tag) {
    if (ActionManager* actions = getActionManager()) {
        actions->removeActionByTag(tag, this);
    }
}

Action* Node::getActionByTag(int tag) const {
    const ActionManager* actions = getActionManager();
    return actions ? actions->getActionByTag(tag, this) : nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    const ActionManager* actions = getActionManager();
    return actions ? actions->getNumberOfRunningActionsInTarget(this) : 0;
}

void Node::scheduleUpdate() {
    Scheduler* scheduler = getScheduler();
    assert(scheduler && "scheduleUpdate without a director to call it");
    if (!scheduler) {
        return;
    }
    useServices();
    // The callback holds a plain pointer, which the destructor's unscheduling keeps from outliving
    // the node. The reference inside covers an update that removes its own node.
    scheduler->scheduleUpdate(
        [this](float dt) {
            RefPtr<Node> keep(this);
            update(dt);
        },
        this, 0);
}

void Node::unscheduleUpdate() {
    if (Scheduler* scheduler = getScheduler()) {
        scheduler->unscheduleUpdate(this);
    }
}

// The shared path of the schedule overloads and scheduleOnce. The key together with this node is
// what unschedule and isScheduled later look up.
void Node::scheduleKeyed(std::function<void(float)> callback, float intervalSeconds, unsigned repeat,
                         float delaySeconds, const std::string& key) {
    assert(callback && "schedule of an empty function");
    Scheduler* scheduler = getScheduler();
    assert(scheduler && "schedule without a director to call it");
    if (!scheduler) {
        return;
    }
    useServices();
    scheduler->schedule(
        [this, callback = std::move(callback)](float dt) {
            // The callback may remove this node from the tree; it must live until the call returns.
            RefPtr<Node> keep(this);
            callback(dt);
        },
        this, intervalSeconds, repeat, delaySeconds, key);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    scheduleKeyed(std::move(callback), 0.0f, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, float intervalSeconds, const std::string& key) {
    scheduleKeyed(std::move(callback), intervalSeconds, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, float intervalSeconds, unsigned repeat,
                    float delaySeconds, const std::string& key) {
    scheduleKeyed(std::move(callback), intervalSeconds, repeat, delaySeconds, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delaySeconds, const std::string& key) {
    // Zero repeats stands for a single call once the delay has passed.
    scheduleKeyed(std::move(callback), 0.0f, 0, delaySeconds, key);
}

void Node::unschedule(const std::string& key) {
    if (Scheduler* scheduler = getScheduler()) {
        scheduler->unschedule(key, this);
    }
}

bool Node::isScheduled(const std::string& key) const {
    const Scheduler* scheduler = getScheduler();
    return scheduler && scheduler->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (Scheduler* scheduler = getScheduler()) {
        scheduler->unscheduleAllForTarget(this);
    }
}

// Empty, for subclasses to fill; it is called after scheduleUpdate.
void Node::update(float) {}

// Looks the services up afresh at each call and gives null when there are none, so callers have to
// check.
Scheduler* Node::getScheduler() const {
    const NodeServices* services = NodeServices::current();
    return services ? services->scheduler : nullptr;
}

ActionManager* Node::getActionManager() const {
    const NodeServices* services = NodeServices::current();
    return services ? services->actionManager : nullptr;
}

EventDispatcher* Node::getEventDispatcher() const {
    const NodeServices* services = NodeServices::current();
    return services ? services->eventDispatcher : nullptr;
}

void Node::draw(Renderer&, const AffineTransform&) {}

// Hiding a node hides its whole branch, since the walk stops before the children.
void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!m_isVisible) {
        return;
    }
    const AffineTransform world = getNodeToParentTransform().concat(parentToWorld);
    // By index, the size read at every step: drawing code of a subclass that changes the children cannot
    // invalidate the walk, and no copy of the list is made on every frame.
    std::size_t i = 0;
    // Relies on the sorted list: children with z-orders −1, 0 and 2 come out as −1, this node, 0,
    // 2, so negative ones lie behind their parent.
    for (; i < m_children.size() && m_children[i].node->m_localZOrder < 0; ++i) {
        m_children[i].node->visit(renderer, world);
    }
    draw(renderer, world);
    for (; i < m_children.size(); ++i) {
        m_children[i].node->visit(renderer, world);
    }
}

void Node::describe(ValueMap&) const {}

}  // namespace engine

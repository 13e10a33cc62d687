/*
 * Keeps the scene tree: a node holds references to its children, points back at its parent without
 * owning it, and stores place, scale, rotation and looks relative to that parent. Entering and
 * leaving the running tree goes from parent to children and wakes or pauses timers and actions,
 * which the scheduler and the action manager file under the node's address. Drawing walks the same
 * tree and multiplies transforms and opacity on the way down. The child list is sorted by z-order
 * and then arrival, and drawing depends on that order.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Check.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"

namespace eng {

namespace {

// Ties in z-order go by order of adding, counted across all nodes.
unsigned g_arrivalCounter = 0;

// Lower values come first and are drawn first, so later siblings cover earlier ones. With equal z
// the third node added comes before the fifth, and both come after a node of z -1.
bool drawsBefore(const RefPtr<Node>& a, const RefPtr<Node>& b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

}  // namespace

Node* Node::create() { return makePooled<Node>(); }

// A node starts on the director's shared managers; setScheduler and setActionManager can move it
// to others later.
Node::Node() {
    Director& director = Director::instance();
    scheduler_ = director.getScheduler();
    actionManager_ = director.getActionManager();
}

Node::~Node() {
    // Children outliving this node (kept by someone else) must not point back.
    for (auto& child : children_) child->parent_ = nullptr;
    // Normally done by cleanup; a node that dies without it (never added,
    // removed without clean-up) must not leave callbacks or listeners that
    // point at freed memory.
    if (scheduler_) scheduler_->unscheduleAllForTarget(this);
    if (actionManager_) actionManager_->resumeTarget(this);  // forgets the pause mark
    Director::instance().getEventDispatcher().removeEventListenersForTarget(this);
}

bool Node::init() { return true; }

// --- geometry ------------------------------------------------------------------

void Node::setPosition(const Vec2& position) { position_ = position; }
void Node::setAnchorPoint(const Vec2& anchor) { anchor_ = anchor; }
// The anchor is a fraction of the content size: {0.5, 0.5} on a 100 x 40 node gives {50, 20}.
Vec2 Node::getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }

void Node::setContentSize(const Size& size) {
    // Stored first, so onContentChanged already finds the new size.
    contentSize_ = size;
    onContentChanged();
}

void Node::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
}

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) { scaleX_ = scaleX; }
void Node::setScaleY(float scaleY) { scaleY_ = scaleY; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

void Node::setRotation3D(float x, float y, float z) {
    rot3dX_ = x;
    rot3dY_ = y;
    rot3dZ_ = z;
}

Rect Node::getBoundingBox() const {
    const Affine t = getNodeToParentTransform();
    const float w = contentSize_.width, h = contentSize_.height;
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({w, 0}), t.apply({w, h}), t.apply({0, h})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- looks -----------------------------------------------------------------------

void Node::setVisible(bool visible) { visible_ = visible; }
void Node::setOpacity(uint8_t opacity) { opacity_ = opacity; }
void Node::setColor(const Color3B& color) { color_ = color; }

// Climbs as long as each parent passes its opacity on; the first one that does not ends the walk,
// and nothing above it counts. An opacity of 128 under a cascading parent of 128 gives 128 * 128 /
// 255 = 64.
uint8_t Node::getDisplayedOpacity() const {
    unsigned value = opacity_;
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) value = value * p->opacity_ / 255u;
    return uint8_t(value);
}

void Node::setUserObject(Ref* object) { userObject_ = object; }

// --- tree ------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // The child keeps the z-order and tag it already has. Null is passed on too, so that the
    // three-argument form reports it.
    if (child)
        addChild(child, child->localZ_, child->tag_);
    else
        addChild(child, 0, kInvalidTag);
}

void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!ENG_CHECK(child, "node: addChild with a null child ignored")) return;
    bool cycle = false;
    // Climbs from this node to the root. If child turns up on the way, adding it would close a
    // loop, and walks up the parents or down the children would not end.
    for (const Node* n = this; n; n = n->parent_) cycle = cycle || n == child;
    if (!ENG_CHECK(!child->parent_ && !cycle, "node: addChild of a node that %s ignored",
                   cycle ? "is this node or its ancestor" : "already has a parent")) {
        return;
    }
    child->localZ_ = localZOrder;
    child->tag_ = tag;
    // A fresh number on each add: a child that was removed and added again goes in front of
    // siblings with the same z.
    child->arrival_ = ++g_arrivalCounter;
    child->parent_ = this;
    RefPtr<Node> keep(child);
    // The list is already sorted, so a binary search finds the slot: among z-orders -1, 0, 0, 5 a
    // new child of z 0 goes right before the 5.
    auto pos = std::upper_bound(children_.begin(), children_.end(), keep, drawsBefore);
    children_.insert(pos, keep);
    // Comes last, so that onEnter finds the child linked to its parent and in its place in the
    // list.
    if (running_) child->onEnter();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it =
        std::find_if(children_.begin(), children_.end(), [child](const RefPtr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // Alive until this function is done, even if this parent held the last reference.
    RefPtr<Node> keep(child);
    // Out of the list before onExit, so code run from there no longer finds the child here, while
    // parent_ stays set until the end so that onExit and cleanup can still reach the parent.
    children_.erase(it);
    if (child->running_) child->onExit();
    // Without clean-up the timers and actions stay registered but paused, and go on when the node
    // enters a running tree again.
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Moved out first, so callbacks that add or remove children work on the emptied list and
    // cannot disturb this loop. The local list also keeps the children alive until the function
    // ends.
    auto old = std::move(children_);
    children_.clear();
    for (auto& child : old) {
        if (child->running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node can be gone when the call returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

// Looks at direct children only. When several share a tag, the first in drawing order wins.
Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_) {
        if (c->tag_ == tag) return c.get();
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    localZ_ = z;
    if (!parent_) return;
    // Re-place this node among its siblings; it keeps its order of arrival.
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const RefPtr<Node>& c) { return c.get() == this; });
    if (it == siblings.end()) return;
    // Holds a reference while the node is out of the list; without it the erase could free this
    // very node.
    RefPtr<Node> keep = *it;
    siblings.erase(it);
    siblings.insert(std::upper_bound(siblings.begin(), siblings.end(), keep, drawsBefore), keep);
}

void Node::sortChildrenIfNeeded() {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), drawsBefore);
    childrenDirty_ = false;
}

// --- transforms ----------------------------------------------------------------------

Affine Node::getNodeToParentTransform() const {
    // parent = T(position) * R(clockwise rotation) * S(scale) * T(-anchor in points)
    const float rad = degToRad(rotation_);
    // Clockwise with y pointing up: at 90 degrees cs is 0 and sn is 1, so a point one unit to the
    // right of the anchor lands one unit below it.
    const float cs = std::cos(rad), sn = std::sin(rad);
    // A turn about the y axis is shown flat, by narrowing the width with the cosine: 60 degrees
    // halves it, 90 makes it vanish, and beyond that the node appears mirrored.
    const float sx = scaleX_ * std::cos(degToRad(rot3dY_));
    const float sy = scaleY_;
    Affine t;
    t.a = cs * sx;
    t.b = -sn * sx;
    t.c = sn * sy;
    t.d = cs * sy;
    const Vec2 ap = getAnchorPointInPoints();
    // The shift is chosen so that the anchor point lands exactly on position_. An unscaled,
    // unrotated 100 x 40 node with a centred anchor at (200, 100) gets tx = 150 and ty = 80.
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // Parents multiply from the left, so the node's own transform applies first and the root's
    // last. Nothing is cached: each call walks to the root.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Affine Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
// Measured from the anchor point instead of the node's origin: in a 100 x 40 node with a centred
// anchor, the node-space point (60, 20) comes out as (10, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2{};
}
Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2{};
}

// --- actions -----------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!ENG_CHECK(action, "node: runAction with a null action ignored")) return nullptr;
    // The action starts paused while the node is outside the running tree or paused; onEnter or
    // resume then sets it going.
    return actionManager_->addAction(action, this, !running_ || paused_);
}

void Node::stopAllActions() { actionManager_->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actionManager_->removeAction(action); }
void Node::stopActionByTag(int tag) { actionManager_->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actionManager_->getActionByTag(tag, const_cast<Node*>(this)); }
std::size_t Node::getNumberOfRunningActions() const {
    return actionManager_->getNumberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::setActionManager(ActionManager* manager) {
    // Null selects the director's manager. Actions do not move over: those under the old manager
    // are removed, and the caller has to run them again on the new one.
    RefPtr<ActionManager> next(manager ? manager : Director::instance().getActionManager());
    if (next == actionManager_) return;
    RefPtr<Node> self(this);  // the old manager may hold the last reference
    actionManager_->removeAllActionsFromTarget(this);
    actionManager_->resumeTarget(this);
    actionManager_ = next;
    // The pause mark belongs to a manager, not to the node, so the new manager must be told when
    // this node is not active.
    if (!running_ || paused_) actionManager_->pauseTarget(this);
}

// --- timers ------------------------------------------------------------------------

void Node::setScheduler(Scheduler* scheduler) {
    // As with setActionManager, callbacks are not carried over, the per-frame update included;
    // they have to be scheduled again.
    RefPtr<Scheduler> next(scheduler ? scheduler : Director::instance().getScheduler());
    if (next == scheduler_) return;
    scheduler_->unscheduleAllForTarget(this);
    scheduler_ = next;
    if (!running_ || paused_) scheduler_->pauseTarget(this);
}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a bare pointer to this node, which is why cleanup and the destructor have
    // to unschedule it.
    scheduler_->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !running_ || paused_);
}

void Node::unscheduleUpdate() { scheduler_->unscheduleUpdate(this); }

void Node::schedule(SchedulerFunc func, const std::string& key, float interval, unsigned repeat, float delay) {
    scheduler_->schedule(std::move(func), this, key, interval, repeat, delay, !running_ || paused_);
}

void Node::scheduleOnce(SchedulerFunc func, float delay, const std::string& key) {
    scheduler_->schedule(std::move(func), this, key, 0.f, 0, delay, !running_ || paused_);
}

void Node::unschedule(const std::string& key) { scheduler_->unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const { return scheduler_->isScheduled(const_cast<Node*>(this), key); }
void Node::unscheduleAllCallbacks() { scheduler_->unscheduleAllForTarget(this); }
void Node::update(float) {}

// --- pause and life ------------------------------------------------------------------

void Node::pause() {
    paused_ = true;
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
    // Listeners check isPaused() when an event comes.
}

void Node::resume() {
    paused_ = false;
    // Outside the running tree only the flag changes; timers and actions stay paused until onEnter
    // wakes them.
    if (!running_) return;
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
}

void Node::onEnter() {
    running_ = true;
    // Entering cancels an earlier pause(), so a node that was paused before it was added starts
    // active.
    paused_ = false;
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
    const auto children = children_;  // a child's onEnter may change the list
    for (const auto& c : children) {
        // The snapshot can be out of date here: a child may have been removed, or removed and
        // added again, which makes addChild enter it at once. The test keeps it from entering
        // twice.
        if (c->parent_ == this && !c->running_) c->onEnter();
    }
}

void Node::onExit() {
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
    // Cleared before the children leave, so a child added from one of their onExit calls is not
    // entered.
    running_ = false;
    const auto children = children_;
    for (const auto& c : children) {
        if (c->running_) c->onExit();
    }
}

// Ends actions, timers and event listeners for the whole subtree but leaves the parent and child
// links as they are.
void Node::cleanup() {
    RefPtr<Node> self(this);  // stopping actions may drop the manager's reference
    actionManager_->removeAllActionsFromTarget(this);
    scheduler_->unscheduleAllForTarget(this);
    Director::instance().getEventDispatcher().removeEventListenersForTarget(this);
    const auto children = children_;
    for (const auto& c : children) c->cleanup();
}

// --- drawing -------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const Affine& parentTransform, uint8_t parentOpacity) {
    // Children are reached only from here, so an invisible node hides its whole subtree.
    if (!visible_) return;
    sortChildrenIfNeeded();
    const Affine world = parentTransform * getNodeToParentTransform();
    const uint8_t shown = uint8_t(unsigned(opacity_) * parentOpacity / 255u);
    // Without cascading the children start again from full opacity, the same rule that
    // getDisplayedOpacity follows from the child upward.
    const uint8_t toChildren = cascadeOpacity_ ? shown : uint8_t(255);
    // Leaves are spared the copy of the list made below.
    if (children_.empty()) {
        draw(renderer, world, shown);
        return;
    }
    // A snapshot: drawing code may add or remove children.
    const auto children = children_;
    std::size_t i = 0;
    // Relies on the sort: the first loop stops at the first child of z 0 or more. With z-orders
    // -2, -1, 0, 3 two children are drawn behind this node and two in front.
    for (; i < children.size() && children[i]->localZ_ < 0; ++i) children[i]->visit(renderer, world, toChildren);
    draw(renderer, world, shown);
    for (; i < children.size(); ++i) children[i]->visit(renderer, world, toChildren);
}

void Node::draw(Renderer&, const Affine&, uint8_t) {}

// The node itself counts, so a leaf gives 1 and a node with two leaves gives 3.
std::size_t Node::countNodes() const {
    std::size_t n = 1;
    for (const auto& c : children_) n += c->countNodes();
    return n;
}

}  // namespace eng

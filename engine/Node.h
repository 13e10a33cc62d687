#pragma once
// The scene-graph node.
//
// Coordinates: a node's position is the place of its anchor point in the
// parent's space. Its own space has the origin at the bottom-left corner of
// its content box. Rotation is in degrees, clockwise on screen.
//
// Children are kept sorted by local z-order, ties in order of adding. The
// child list may change while it is walked (visit, dispatch): walkers iterate
// over a snapshot of RefPtrs.
//
// Life: onEnter when the node joins the running scene, onExit when it leaves;
// cleanup (on removal with clean-up, or when the scene ends) stops the node's
// actions, timers and listeners for good. A node removed without clean-up keeps
// them paused and picks them up again when added back (onEnter also lifts a
// pause()). A node that is not running keeps its timers and actions paused:
// what it schedules or runs before it is added starts when it is added.
//
// Ownership: a parent retains its children; the action manager retains a node
// while it has actions; schedulers and the event dispatcher do not retain it
// (the node removes itself from them when it is cleaned up or destroyed).
// Adding a node that already has a parent (or would make a cycle) is a
// programmer error: it asserts in debug builds and is logged and ignored otherwise.
//
// Transform: position is where the anchor sits in the parent; the node is
// scaled (scaleX narrowed by cos of the 3-D y turn) about its anchor, then
// turned clockwise by its rotation, so a node rotated by theta has its local
// +y pointing along the compass bearing theta.
//
// Drawing (visit): an invisible node is skipped with its subtree; otherwise
// children with z < 0, then draw(), then the other children. The opacity
// handed to draw() is this node's opacity times the parent's displayed
// opacity when the parent cascades (255 otherwise).

#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"

namespace eng {

class Action;
class ActionManager;
class Scheduler;
class Touch;
class Renderer;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // --- geometry ---
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    // Anchor in points: anchor * content size.
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // 3-D turn (degrees); the y component narrows the node horizontally by cos(y).
    void setRotation3D(float x, float y, float z);
    float getRotation3DX() const { return rot3dX_; }
    float getRotation3DY() const { return rot3dY_; }
    float getRotation3DZ() const { return rot3dZ_; }
    // Box in the parent's space, the node's transform applied.
    Rect getBoundingBox() const;

    // --- looks ---
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // Opacity multiplied through the ancestors that cascade opacity.
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }

    // --- identity and user slots ---
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(int value) { userData_ = value; }
    int getUserData() const { return userData_; }
    // Retained.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return userObject_.get(); }

    // --- tree ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    unsigned getOrderOfArrival() const { return arrival_; }
    // True between onEnter and onExit (the node is in the running scene).
    bool isRunning() const { return running_; }

    // --- transforms ---
    // Own space -> parent space.
    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;
    // Replaces the manager that runs this node's actions (running actions are
    // dropped); null goes back to the director's.
    void setActionManager(ActionManager* manager);
    ActionManager* getActionManager() const { return actionManager_.get(); }

    // --- timers ---
    // Replaces the scheduler of this node's timers and update (they are
    // dropped); null goes back to the director's. A node with its own clock
    // drives it from another scheduler with Scheduler::scheduleChild.
    void setScheduler(Scheduler* scheduler);
    Scheduler* getScheduler() const { return scheduler_.get(); }
    // Calls the virtual update(dt) every frame.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Every `interval` seconds (0 = every frame), keyed by `key`.
    void schedule(SchedulerFunc func, const std::string& key, float interval = 0.f,
                  unsigned repeat = Scheduler::kRepeatForever, float delay = 0.f);
    void scheduleOnce(SchedulerFunc func, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    virtual void update(float dt);

    // Pauses/resumes this node's timers, actions and listeners (resume does
    // not wake a node that is not running; onEnter does that).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }

    // --- life ---
    virtual void onEnter();
    virtual void onExit();
    // Stops actions, timers and listeners of this node and all descendants.
    virtual void cleanup();

    // --- drawing ---
    // Walks the subtree in drawing order: children with z < 0, self, the rest.
    virtual void visit(Renderer& renderer, const Affine& parentTransform, uint8_t parentOpacity);
    virtual void draw(Renderer& renderer, const Affine& transform, uint8_t opacity);

    // Number of nodes in this subtree (this node included), for soak checks.
    std::size_t countNodes() const;

protected:
    void sortChildrenIfNeeded();
    virtual void onContentChanged() {}

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    float rot3dX_ = 0.f, rot3dY_ = 0.f, rot3dZ_ = 0.f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    int tag_ = kInvalidTag;
    std::string name_;
    int userData_ = 0;
    RefPtr<Ref> userObject_;
    std::vector<RefPtr<Node>> children_;
    Node* parent_ = nullptr;
    int localZ_ = 0;
    unsigned arrival_ = 0;
    bool childrenDirty_ = false;
    bool running_ = false;
    bool paused_ = false;
    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
};

}  // namespace eng

#pragma once
// Runs the actions of many nodes. It retains each target node while it has
// actions, and each action until it ends or is removed.
//
// Safe iteration: an action's callback may add or remove actions of any node
// (its own included), or remove the node itself. Removed actions stop at once
// and never step again; added actions take their first step on the next
// update (so an action run during a frame's action pass, or between frames,
// first moves on the following update: it is started at once, which fixes
// its starting point, but steps later).
//
// Pausing is per target and outlives the target's actions (a paused node
// that gets a new action keeps it paused); Node forgets its mark when it dies.

#include <unordered_set>
#include <vector>

#include "engine/Ref.h"

namespace eng {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts the action on the target at once. An action that is already
    // running somewhere is not shared: a fresh copy of it runs instead
    // (returned; otherwise the action itself is returned).
    Action* addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    void update(float dt);

private:
    struct Slot;
    std::vector<Slot> slots_;
    std::unordered_set<Node*> paused_;
    int updating_ = 0;
    unsigned pass_ = 0;
    bool needsSweep_ = false;
    // Storage the sweep's release lists reuse, so that a frame in which actions
    // end allocates nothing.
    std::vector<RefPtr<Action>> spareActions_;
    std::vector<RefPtr<Node>> spareTargets_;
    Slot* slotFor(Node* target);
    const Slot* slotFor(Node* target) const;
    void sweep();
};

}  // namespace eng

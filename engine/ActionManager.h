#pragma once
// Runs the actions of many nodes. It retains each target node while it has
// actions, and each action until it ends or is removed.
//
// Safe iteration: an action's callback may add or remove actions of any node
// (its own included). Removed actions stop at once and never step again;
// added actions take their first step on the next update.

#include <vector>

#include "engine/Ref.h"

namespace eng {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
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
    int updating_ = 0;
    bool needsSweep_ = false;
    void sweep();
};

}  // namespace eng

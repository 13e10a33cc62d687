#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace eng {

struct ActionManager::Slot {
    struct Item {
        RefPtr<Action> action;
        unsigned addedInPass = 0;  // 0: added between updates
        bool removed = false;
    };
    RefPtr<Node> target;  // kept alive while it has actions
    std::vector<Item> items;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Slot* ActionManager::slotFor(Node* target) {
    for (Slot& s : slots_) {
        if (s.target.get() == target) return &s;
    }
    return nullptr;
}

const ActionManager::Slot* ActionManager::slotFor(Node* target) const {
    return const_cast<ActionManager*>(this)->slotFor(target);
}

Action* ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        ENG_LOG("action manager: ignoring an action without %s", action ? "a target" : "an action");
        return nullptr;
    }
    RefPtr<Action> keep(action);
    if (action->getTarget()) {
        // Already running (here or in another manager): restarting it would
        // yank it from its current node. Run a copy instead.
        ENG_LOG("action manager: an action that is already running was run again; running a copy");
        keep = action->clone();
        if (!keep) return nullptr;
    }
    if (paused) paused_.insert(target);
    RefPtr<Node> keepTarget(target);
    keep->startWithTarget(target);
    Slot* slot = slotFor(target);
    if (!slot) {
        slots_.push_back(Slot{keepTarget, {}});
        slot = &slots_.back();
    }
    // During an update the new action waits for the next one (see the header).
    slot->items.push_back({keep, updating_ > 0 ? pass_ : 0u, false});
    return keep.get();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Slot& s : slots_) {
        for (auto& item : s.items) {
            if (!item.removed && item.action.get() == action) {
                item.removed = true;
                needsSweep_ = true;
                RefPtr<Action> keep = item.action;
                keep->stop();
                if (updating_ == 0) sweep();
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Slot* s = slotFor(target);
    if (!s) return;
    for (auto& item : s->items) {
        if (!item.removed && item.action->getTag() == tag) {
            removeAction(item.action.get());
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Slot* s = slotFor(target);
    if (!s) return;
    // Mark everything first: stopping an action must not see its siblings as running.
    std::vector<RefPtr<Action>> stopping;
    for (auto& item : s->items) {
        if (!item.removed) {
            item.removed = true;
            stopping.push_back(item.action);
        }
    }
    needsSweep_ = needsSweep_ || !stopping.empty() || s->items.empty();
    for (auto& a : stopping) a->stop();
    if (updating_ == 0) sweep();
}

void ActionManager::removeAllActions() {
    std::vector<RefPtr<Action>> stopping;
    for (Slot& s : slots_) {
        for (auto& item : s.items) {
            if (!item.removed) {
                item.removed = true;
                stopping.push_back(item.action);
            }
        }
    }
    needsSweep_ = true;
    for (auto& a : stopping) a->stop();
    if (updating_ == 0) sweep();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    const Slot* s = slotFor(target);
    if (!s) return nullptr;
    for (const auto& item : s->items) {
        if (!item.removed && item.action->getTag() == tag) return item.action.get();
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
    const Slot* s = slotFor(target);
    if (!s) return 0;
    return std::size_t(std::count_if(s->items.begin(), s->items.end(), [](const auto& i) { return !i.removed; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = 0;
    for (const Slot& s : slots_) {
        n += std::size_t(std::count_if(s.items.begin(), s.items.end(), [](const auto& i) { return !i.removed; }));
    }
    return n;
}

void ActionManager::pauseTarget(Node* target) { paused_.insert(target); }
void ActionManager::resumeTarget(Node* target) { paused_.erase(target); }
bool ActionManager::isTargetPaused(Node* target) const { return paused_.count(target) != 0; }

void ActionManager::update(float dt) {
    ++updating_;
    const unsigned pass = ++pass_ == 0 ? ++pass_ : pass_;  // 0 is reserved for "between updates"
    // Index loops, re-reading the vectors after every step: a step may add
    // slots and items (which may reallocate), but nothing is erased until the sweep.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        RefPtr<Node> node = slots_[i].target;
        for (std::size_t j = 0; j < slots_[i].items.size(); ++j) {
            if (paused_.count(node.get())) break;  // also when paused by an earlier action's callback
            auto& item = slots_[i].items[j];
            if (item.removed || item.addedInPass == pass) continue;
            RefPtr<Action> action = item.action;
            action->step(dt);
            auto& after = slots_[i].items[j];
            if (!after.removed && action->isDone()) {
                after.removed = true;
                needsSweep_ = true;
                action->stop();
            }
        }
    }
    if (--updating_ == 0) sweep();
}

void ActionManager::sweep() {
    if (!needsSweep_) return;
    needsSweep_ = false;
    // Released only once the lists are consistent: the last reference to a
    // node may go with its slot, and its destructor reaches back here.
    // (A sweep reached from such a destructor finds the spare lists taken and
    // makes its own.)
    std::vector<RefPtr<Action>> deadActions;
    std::vector<RefPtr<Node>> deadTargets;
    deadActions.swap(spareActions_);
    deadTargets.swap(spareTargets_);
    std::size_t keptSlots = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        std::size_t kept = 0;
        for (std::size_t j = 0; j < s.items.size(); ++j) {
            if (s.items[j].removed) {
                deadActions.push_back(std::move(s.items[j].action));
            } else {
                if (kept != j) s.items[kept] = std::move(s.items[j]);
                ++kept;
            }
        }
        s.items.resize(kept);
        if (s.items.empty()) {
            deadTargets.push_back(std::move(s.target));
        } else {
            if (keptSlots != i) slots_[keptSlots] = std::move(s);
            ++keptSlots;
        }
    }
    slots_.resize(keptSlots);
    deadActions.clear();
    deadTargets.clear();
    if (deadActions.capacity() > spareActions_.capacity()) deadActions.swap(spareActions_);
    if (deadTargets.capacity() > spareTargets_.capacity()) deadTargets.swap(spareTargets_);
}

}  // namespace eng

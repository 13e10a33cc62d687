/*
 * Holds the registered input listeners and hands touches, keys and accelerometer samples to them.
 * Each dispatch works on an ordered snapshot from orderedFor whose references keep the listeners
 * alive, and tests removed_ and askable again before a callback, since earlier callbacks may
 * remove listeners or stop nodes. A one-by-one listener that claims a touch in Began has the id
 * stored in claimed_, and the later phases of that touch go only to listeners holding the id.
 * Touches that no one-by-one listener swallowed then go, as one group, to the multi-touch
 * listeners.
 */
#include "engine/Events.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Check.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace eng {

TouchListener* TouchListener::create() { return makePooledPlain<TouchListener>(); }
MultiTouchListener* MultiTouchListener::create() { return makePooledPlain<MultiTouchListener>(); }
KeyboardListener* KeyboardListener::create() { return makePooledPlain<KeyboardListener>(); }

AccelerationListener* AccelerationListener::create(std::function<void(Acceleration*, Event*)> callback) {
    auto* l = makePooledPlain<AccelerationListener>();
    l->onAcceleration = std::move(callback);
    return l;
}

// True from the moment the listener claims the touch in Began until Ended or Cancelled is
// delivered to it, the listener is removed, or a new touch begins with the same id.
bool TouchListener::hasClaimed(int touchId) const {
    return std::find(claimed_.begin(), claimed_.end(), touchId) != claimed_.end();
}

EventDispatcher::EventDispatcher() = default;
// Clears the registration flags as well, so a listener that outlives the dispatcher can be
// registered again.
EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// Shared end of both registration calls. The registered_ test keeps at most one entry per
// listener, which is why removal can stop at the first match. Clearing removed_ lets a listener
// that was taken out earlier be used again.
void EventDispatcher::add(EventListener* listener, Node* node, int priority) {
    if (!ENG_CHECK(listener, "events: ignoring a null listener")) return;
    if (!ENG_CHECK(!listener->registered_, "events: a listener can be registered only once")) return;
    listener->registered_ = true;
    listener->removed_ = false;
    listener->node_ = node;
    listener->fixedPriority_ = priority;
    if (listener->getKind() == EventListener::Kind::Acceleration) accelerometer_ = true;
    listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!ENG_CHECK(node, "events: a scene-graph listener needs a node")) return;
    add(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // Priority 0 is how orderedFor recognises scene-graph listeners. A fixed listener with 0 would
    // join that group with a null node, find no drawing rank and never be called.
    if (!ENG_CHECK(priority != 0, "events: fixed priority 0 is reserved for scene-graph listeners; listener ignored")) {
        return;
    }
    add(listener, nullptr, priority);
}

// A null or unregistered listener is ignored, so removing twice does no harm. During a dispatch
// the snapshot still contains the listener, and removed_ is what stops further calls to it.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
    if (it == listeners_.end()) return;
    // Keep it alive until the end of this call: a dispatch in progress holds
    // its own references and skips it from now on (removed_).
    RefPtr<EventListener> keep = *it;
    listeners_.erase(it);
    keep->removed_ = true;
    keep->registered_ = false;
    keep->node_ = nullptr;
    // Drops the open claims, so that a listener registered again in the middle of a touch does not
    // get the Moved or Ended of a touch it claimed before its removal.
    if (keep->getKind() == EventListener::Kind::TouchOneByOne)
        static_cast<TouchListener*>(keep.get())->claimed_.clear();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    // Matches are collected first because removeEventListener erases from listeners_, which would
    // invalidate the iterators of the loop above it. Fixed-priority listeners have a null node_
    // and so are not matched.
    std::vector<RefPtr<EventListener>> mine;
    for (const auto& l : listeners_) {
        if (l->node_ == node) mine.push_back(l);
    }
    for (const auto& l : mine) removeEventListener(l.get());
    if (recursive) {
        // A copy: nothing may change it meanwhile, but be safe.
        const auto children = node->getChildren();  // NOLINT(performance-unnecessary-copy-initialization)
        for (const auto& child : children) removeEventListenersForTarget(child.get(), true);
    }
}

void EventDispatcher::removeAllEventListeners() {
    // The list is moved to a local, so the references are released only when this function
    // returns, after every flag is set and listeners_ is already empty.
    auto all = std::move(listeners_);
    listeners_.clear();
    for (const auto& l : all) {
        l->removed_ = true;
        l->registered_ = false;
        l->node_ = nullptr;
    }
    accelerometer_ = false;
}

std::size_t EventDispatcher::listenerCount() const { return listeners_.size(); }

namespace {

// Drawing order of every node of the running scene, invisible ones included:
// children with z < 0, the node, the other children.
void numberInDrawingOrder(Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    // Needs the children in ascending z, as the first loop stops at the first child with z >= 0.
    // For a node with leaf children at z -1, 0 and 2, counting from 0, the child at -1 gets 0, the
    // node 1, and the other two 2 and 3.
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawingOrder(children[i].get(), order, next);
    }
    order[node] = next++;
    for (; i < children.size(); ++i) numberInDrawingOrder(children[i].get(), order, next);
}

// Whether the listener may be asked now (checked before every call, since
// earlier callbacks may have removed it or taken its node off the stage).
bool askable(const EventListener* l) {
    if (!l->isEnabled()) return false;
    const Node* node = l->getNode();
    // A removed listener also has a null node and would pass here as a fixed one, so callers must
    // test removed_ too.
    if (!node) return true;  // fixed priority (or just removed: see the caller)
    return node->isRunning() && !node->isPaused();
}

}  // namespace

// Builds the order of asking: negative priorities ascending, then scene-graph listeners from the
// topmost node down, then positive priorities ascending. Priorities 5, -1 and -3 plus one node
// listener give -3, -1, node, 5. The sorts are stable, so equal priorities keep their order of
// registration.
std::vector<RefPtr<EventListener>> EventDispatcher::orderedFor(EventListener::Kind kind) const {
    std::vector<RefPtr<EventListener>> before, graph, after;
    for (const auto& l : listeners_) {
        if (l->getKind() != kind) continue;
        if (l->fixedPriority_ < 0) {
            before.push_back(l);
        } else if (l->fixedPriority_ > 0) {
            after.push_back(l);
        } else {
            graph.push_back(l);
        }
    }
    auto byPriority = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        return a->fixedPriority_ < b->fixedPriority_;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);

    std::vector<RefPtr<EventListener>> out = std::move(before);
    if (!graph.empty()) {
        // The whole scene is walked afresh for each call that has scene-graph listeners, so a
        // changed z order or parent counts from the next event. Without a running scene the map
        // stays empty and these listeners are left out.
        std::unordered_map<const Node*, int> order;
        int next = 0;
        if (Scene* scene = Director::instance().getRunningScene()) numberInDrawingOrder(scene, order, next);
        std::vector<std::pair<int, RefPtr<EventListener>>> ranked;
        for (auto& l : graph) {
            auto it = order.find(l->node_);
            if (it != order.end()) ranked.emplace_back(it->second, std::move(l));  // others are not on the stage
        }
        // Drawn last = on top = asked first; listeners of one node in order of registration.
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (auto& r : ranked) out.push_back(std::move(r.second));
    }
    for (auto& l : after) out.push_back(std::move(l));
    return out;
}

// Returns true once the touch is swallowed. Listeners reporting Around are put aside and asked
// nearest first, either just before an Opaque listener or after all others. With A Around at 12, B
// Around at 5 and then C, the order is C, B, A; if C is Opaque it is B, A, C.
bool EventDispatcher::dispatchBegan(const std::vector<RefPtr<EventListener>>& single, Touch* touch) {
    const int id = touch->getId();
    // Whether the touch was swallowed by this listener.
    auto ask = [&](TouchListener* tl) {
        Event event;
        event.setCurrentTarget(tl->getNode());
        auto began = tl->onTouchBegan;  // a copy: the callback may replace it
        const bool claims = began(touch, &event);
        // The callback may have removed its own listener, which emptied claimed_; adding the id
        // now would leave a claim on an unregistered listener.
        if (claims && !tl->removed_) tl->claimed_.push_back(id);
        // swallow_ counts only together with a claim, whereas a stopped event ends the touch's
        // walk even if the listener did not claim it.
        return (claims && tl->swallow_) || event.isStopped();
    };
    std::vector<std::pair<float, TouchListener*>> waiting;  // Around, kept alive by `single`
    auto settle = [&] {
        std::stable_sort(waiting.begin(), waiting.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // The list is taken out and reset before the callbacks run, so the main loop can go on
        // collecting Around listeners that lie behind an Opaque one.
        auto candidates = std::move(waiting);
        waiting.clear();
        for (const auto& [distance, tl] : candidates) {
            if (tl->removed_ || !askable(tl) || !tl->onTouchBegan) continue;
            if (ask(tl)) return true;
        }
        return false;
    };
    for (const auto& l : single) {
        if (l->removed_ || !askable(l.get())) continue;
        // This downcast, like those in the other dispatch methods, relies on orderedFor returning
        // listeners of the requested kind only.
        auto* tl = static_cast<TouchListener*>(l.get());
        if (!tl->onTouchBegan) continue;
        const TouchReach reach = tl->onReach ? tl->onReach(touch->getLocation()) : TouchReach{};
        if (reach.kind == TouchReach::Around) {
            waiting.emplace_back(reach.distance, tl);
            continue;
        }
        if (reach.kind == TouchReach::Opaque && !waiting.empty() && settle()) return true;
        // Checked a second time because onReach and the callbacks run by settle may have removed
        // this listener or paused its node.
        if (tl->removed_ || !askable(tl)) continue;
        if (ask(tl)) return true;
    }
    return !waiting.empty() && settle();
}

// Takes each touch through the one-by-one listeners in turn, then passes what is left to the
// multi-touch listeners. Both snapshots are taken before the first callback, so a listener added
// by a callback waits for a later dispatch.
void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    ++dispatching_;
    const auto single = orderedFor(EventListener::Kind::TouchOneByOne);
    const auto multi = orderedFor(EventListener::Kind::TouchAllAtOnce);
    // The touches themselves must outlive every callback.
    std::vector<RefPtr<Touch>> keep(touches.begin(), touches.end());

    std::vector<Touch*> unswallowed;
    for (Touch* touch : touches) {
        if (!touch) continue;
        const int id = touch->getId();
        // An id can come back for a new touch. A claim may be left over if Ended never reached its
        // listener, for instance because the node was paused or a listener asked earlier swallowed
        // it, so old claims on this id go first.
        if (phase == TouchPhase::Began) {
            for (const auto& l : single) {
                auto& claimed = static_cast<TouchListener*>(l.get())->claimed_;
                claimed.erase(std::remove(claimed.begin(), claimed.end(), id), claimed.end());
            }
        }
        bool swallowed = false;
        if (phase == TouchPhase::Began) {
            swallowed = dispatchBegan(single, touch);
        } else {
            for (const auto& l : single) {
                if (l->removed_ || !askable(l.get())) continue;
                auto* tl = static_cast<TouchListener*>(l.get());
                auto it = std::find(tl->claimed_.begin(), tl->claimed_.end(), id);
                if (it == tl->claimed_.end()) continue;
                // Erased before the handler runs, because the handler may change claimed_ and
                // invalidate the iterator. Inside onTouchEnded and onTouchCancelled, hasClaimed is
                // therefore already false for this touch.
                if (phase != TouchPhase::Moved) tl->claimed_.erase(it);
                Event event;
                event.setCurrentTarget(tl->getNode());
                // Copied like the Began callback, so the handler may replace itself while it is
                // running.
                std::function<void(Touch*, Event*)> handler = phase == TouchPhase::Moved   ? tl->onTouchMoved
                                                              : phase == TouchPhase::Ended ? tl->onTouchEnded
                                                                                           : tl->onTouchCancelled;
                if (handler) handler(touch, &event);
                if (tl->swallow_ || event.isStopped()) swallowed = true;
                if (swallowed) break;
            }
        }
        if (!swallowed) unswallowed.push_back(touch);
    }

    // One call carries all the remaining touches: of touches 1, 2 and 3 with 2 swallowed, the
    // listener receives 1 and 3 together. If everything was swallowed, no call is made.
    if (!unswallowed.empty()) {
        for (const auto& l : multi) {
            if (l->removed_ || !askable(l.get())) continue;
            auto* ml = static_cast<MultiTouchListener*>(l.get());
            Event event;
            event.setCurrentTarget(ml->getNode());
            auto handler = phase == TouchPhase::Began   ? ml->onTouchesBegan
                           : phase == TouchPhase::Moved ? ml->onTouchesMoved
                           : phase == TouchPhase::Ended ? ml->onTouchesEnded
                                                        : ml->onTouchesCancelled;
            if (handler) handler(unswallowed, &event);
            if (event.isStopped()) break;
        }
    }
    --dispatching_;
}

// Keys have no claims: every askable listener is called in order until one stops the event. The
// snapshot is a temporary that the range-for keeps alive for the whole loop.
void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    ++dispatching_;
    for (const auto& l : orderedFor(EventListener::Kind::Keyboard)) {
        if (l->removed_ || !askable(l.get())) continue;
        auto* kl = static_cast<KeyboardListener*>(l.get());
        Event event;
        event.setCurrentTarget(kl->getNode());
        auto handler = pressed ? kl->onKeyPressed : kl->onKeyReleased;
        if (handler) handler(code, &event);
        if (event.isStopped()) break;
    }
    --dispatching_;
}

void EventDispatcher::dispatchAcceleration(const Acceleration& acceleration) {
    ++dispatching_;
    for (const auto& l : orderedFor(EventListener::Kind::Acceleration)) {
        if (l->removed_ || !askable(l.get())) continue;
        auto* al = static_cast<AccelerationListener*>(l.get());
        Event event;
        event.setCurrentTarget(al->getNode());
        // The handler gets a non-const pointer, so each listener is given a fresh copy and cannot
        // alter the sample the next one sees.
        Acceleration copy = acceleration;
        auto handler = al->onAcceleration;
        if (handler) handler(&copy, &event);
        if (event.isStopped()) break;
    }
    --dispatching_;
}

}  // namespace eng

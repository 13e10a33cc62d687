#pragma once
// Input events and listeners.
//
// Dispatch order for listeners with scene-graph priority: the node drawn on
// top is asked first (reverse drawing order of the running scene). Fixed
// priority listeners with priority < 0 come before them, > 0 after them.
// Listeners whose node is not part of the running scene, or whose node is
// paused, are not asked. Visibility is not tested here: that is the
// listener's own business.
//
// Single-touch listeners: a listener sees moved/ended/cancelled only for
// touches whose began it claimed (returned true). A claiming listener that
// swallows stops the touch from reaching later single-touch listeners.
// All-at-once listeners receive the touches that no swallowing listener claimed.
//
// A new touch-began for an id drops every earlier claim of that id. A touch
// whose listener's node leaves the scene gets no further calls there. An
// event on which a listener calls stopPropagation goes to no later listener
// (and, for touches, counts as swallowed).
//
// Touch areas: a single-touch listener may say, through onReach, how it would
// take a touch-began at a point. A control (Picture or Around) takes touches
// over an area larger than its picture; a touch inside some control's area
// but outside its picture (Around) waits while the walk goes on, and goes to
// the waiting control whose picture centre is nearest as soon as the walk
// meets a listener without areas (Opaque: the sea, a modal blocker) or ends.
// A control's picture (Picture) is asked at its turn: a picture is never
// taken by a neighbour's area. Miss: the listener would not claim it.
//
// Keyboard and acceleration events go to every listener of their kind in the
// same priority order.
//
// Listeners may be added or removed from inside a callback: removals take
// effect at once (a removed listener is not called again), additions from the
// next event on (each dispatch call works on the listeners registered when it began).

#include <functional>
#include <memory>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace eng {

class Node;

class Touch : public Ref {
public:
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}
    int getId() const { return id_; }
    // In design units (origin bottom left).
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 location_, previous_, start_;
};

class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

enum class KeyCode { None, Back, Escape, ScrollLock, Backspace, Enter, Space, F11, Other };

struct Acceleration {
    double x = 0, y = 0, z = 0, timestamp = 0;
};

class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, TouchAllAtOnce, Keyboard, Acceleration };
    explicit EventListener(Kind kind) : kind_(kind) {}
    Kind getKind() const { return kind_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }

private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    bool registered_ = false;
    bool removed_ = false;
    int fixedPriority_ = 0;
    Node* node_ = nullptr;  // not retained; the node removes its listeners when cleaned up
};

struct TouchReach {
    enum Kind { Opaque, Miss, Picture, Around };
    Kind kind = Opaque;
    float distance = 0.f;  // Around: from the touch to the picture's centre
};

class TouchListener : public EventListener {
public:
    static TouchListener* create();
    TouchListener() : EventListener(Kind::TouchOneByOne) {}
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    // Empty: Opaque. Called with the touch's location before a began.
    std::function<TouchReach(Vec2)> onReach;
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    bool hasClaimed(int touchId) const;

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<int> claimed_;  // ids of touches this listener claimed
};

class MultiTouchListener : public EventListener {
public:
    static MultiTouchListener* create();
    MultiTouchListener() : EventListener(Kind::TouchAllAtOnce) {}
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;
};

class KeyboardListener : public EventListener {
public:
    static KeyboardListener* create();
    KeyboardListener() : EventListener(Kind::Keyboard) {}
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

class AccelerationListener : public EventListener {
public:
    static AccelerationListener* create(std::function<void(Acceleration*, Event*)> callback);
    AccelerationListener() : EventListener(Kind::Acceleration) {}
    std::function<void(Acceleration*, Event*)> onAcceleration;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    // Retains the listener; it is removed with the node (Node::cleanup).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (0 is refused with a log line).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    std::size_t listenerCount() const;

    void dispatchTouches(TouchPhase phase, const std::vector<Touch*>& touches);
    void dispatchKey(KeyCode code, bool pressed);
    void dispatchAcceleration(const Acceleration& acceleration);

    // Whether the acceleration sensor was asked for (a listener registered it).
    void setAccelerometerEnabled(bool enabled) { accelerometer_ = enabled; }
    bool isAccelerometerEnabled() const { return accelerometer_; }

private:
    std::vector<RefPtr<EventListener>> listeners_;  // in order of registration
    int dispatching_ = 0;
    bool accelerometer_ = false;
    std::vector<RefPtr<EventListener>> orderedFor(EventListener::Kind kind) const;
    // Whether a began was swallowed (see "Touch areas" above).
    bool dispatchBegan(const std::vector<RefPtr<EventListener>>& single, Touch* touch);
    void add(EventListener* listener, Node* node, int priority);
};

}  // namespace eng

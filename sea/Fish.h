#pragma once
// One swimming creature: a sprite carrying its own copy of its kind's record,
// its own clock and its route.
//
// Clock: the fish owns a scheduler, updated every frame by the engine's main
// scheduler, and an action manager updated by that scheduler. Every action and
// timer of the fish runs on that clock, so its time scale speeds up or slows
// down the fish's animations and delays without touching other nodes.
//
// Movement itself is done by the play loop, which reads the route and the
// flags here; the operations below decide the route: a straight run while the
// budget `theLuc` lasts, wandering on a circle for `limitRotate` degrees, then
// circling until the fish faces its exit ("finding its way").

#include <string>

#include "engine/ActionManager.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "sea/FishObject.h"
#include "toolkit/WSprite.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

class Fish : public WSprite {
public:
    // How long a stun holds a fish, in seconds at the time scale it had when stunned.
    static constexpr float kStunSeconds = 6.3f;
    // Seconds a fish may stay outside the window before the play loop retires it.
    static constexpr float kDefaultTimeOutSide = 10.f;

    // imageFormat: frame names with the kind and the frame number, "fish%d (%d).png".
    static Fish* createFish(const std::string& imageFormat);
    Fish();
    ~Fish() override;
    bool initFish(const std::string& imageFormat);

    // --- kind ---
    // Stops all actions, shows frame 1 of the kind and takes a fresh copy of its record.
    void setType(int kind);
    int getType() const { return type; }

    // --- animation ---
    // Swimming frames forever, `upSpeed` at the end of every cycle.
    void swim();
    // Kind 8 bursts to double speed at the end of each swimming cycle.
    void upSpeed();
    // Dying frames 4 times, fade out in 0.5 s, hide. The fish stays pooled.
    void dead();
    // Holds the fish for 6.3 s with a stun effect on it.
    void stun();

    // --- route ---
    // Places the fish at `start` and aims it at `end` (play-scene coordinates).
    void setDirection(const eng::Vec2& start, const eng::Vec2& end);
    const eng::Vec2& getStartPoint() const { return startPoint; }
    const eng::Vec2& getEndPoint() const { return endPoint; }
    void setCenterPoint(const eng::Vec2& point) { centerPoint = point; }
    const eng::Vec2& getCenterPoint() const { return centerPoint; }
    // Orbit direction on the current circle: +1 clockwise, -1 counter-clockwise.
    void setSide(int value) { side = value; }
    int getSide() const { return side; }

    // Points per second of the kind; 0 once dead.
    float getSpeed() const;
    // Speed multiplier, and the time scale of the fish's clock.
    void setScaleSpeed(float value);
    float getScaleSpeed() const { return scaleSpeed; }
    void setScaleSpeedMove(float value) { scaleSpeedMove = value; }
    float getScaleSpeedMove() const { return scaleSpeedMove; }

    // Straight-run budget in points. A larger budget boosts the speed; an
    // exhausted one (<= 0) starts a wandering circle.
    void setTheLuc(float value);
    float getTheLuc() const { return theLuc; }
    // Degrees of wandering after which the fish looks for its exit.
    void setLimitRotate(float value) { limitRotate = value; }
    float getLimitRotate() const { return limitRotate; }
    // Degrees turned on the current circle; decides when circling ends.
    void setRotate(float value);
    float getRotate() const { return rotate; }
    // Starts a circle of that radius through the current position, turning
    // 60..88 degrees off the heading to one side.
    void moveCircle(int radius);
    // Circles on a smaller circle until the fish faces its exit.
    void findWay();
    bool isFindWay() const { return findingWay; }
    // Sends the fish home when a stage ends.
    void findWayHome();

    void setRotating(bool value) { rotating = value; }
    bool isRotating() const { return rotating; }
    void stop() { stopped = true; }
    void resumeFish() { stopped = false; }
    bool isStop() const { return stopped; }
    void setTraped(bool value) { traped = value; }
    bool isTrap() const { return traped; }

    // True when the fish is outside the window (edges count as inside); inside
    // refills the time it may spend outside.
    bool checkOutSide();
    void setTimeOutSide(float seconds) { timeOutSide = seconds; }
    float getTimeOutSide() const { return timeOutSide; }

    // The fish's own clock; the main scheduler updates it with this as the target.
    eng::Scheduler* getSchedule() const { return fishScheduler.get(); }
    eng::ActionManager* getFishActionManager() const { return fishActions.get(); }

    // --- hits and reward ---
    // Unturned hit rectangle centred on the position, content size, scale not applied.
    eng::Rect rect() const;
    // A net covered the fish without catching it: it speeds up to 1.8 and the
    // hit counter takes the value (truncated toward zero).
    void setHeath(float value);
    int getHeath() const { return fishObject->getHeath(); }
    int getCoin() const { return fishObject->getMoney(); }
    bool isDead() const { return deadFlag; }
    const FishObject& getFishObject() const { return *fishObject; }

    // Back to a fresh pooled fish: flags cleared, budget 0, full opacity, hit
    // counter 0, children (a stun effect) removed, a pending stun end dropped.
    void reset();

private:
    // Direction of travel: images face right, so rotation + 90.
    float heading() const { return getRotation() + 90.f; }
    bool isInsideWindow() const;

    eng::RefPtr<eng::Scheduler> fishScheduler;
    eng::RefPtr<eng::ActionManager> fishActions;
    eng::RefPtr<FishObject> fishObject;
    std::string imageFormat;
    int type = 1;
    bool deadFlag = false;
    bool stopped = false;
    bool findingWay = false;
    bool rotating = false;
    bool traped = false;
    int side = 1;
    float scaleSpeed = 1.f;
    float scaleSpeedMove = 1.f;
    float theLuc = 0.f;
    float limitRotate = 1.f;
    float rotate = 0.f;
    eng::Vec2 startPoint;
    eng::Vec2 endPoint;
    eng::Vec2 centerPoint;
    float timeOutSide = kDefaultTimeOutSide;
};

#pragma GCC diagnostic pop

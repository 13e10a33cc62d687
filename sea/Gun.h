#pragma once
// The player's cannon: a turret body with a barrel sticking out of its top.
// It turns toward a touched point, recoils and hands the point on to fire.
// Types 1..9 are ordinary cannons, 10 is the one-shot laser cannon.

#include <functional>
#include <string>

#include "engine/Geometry.h"
#include "engine/Sprite.h"
#include "toolkit/WSprite.h"

class Gun : public WSprite {
public:
    static constexpr int kLaserType = 10;
    // Targets at this bearing (degrees clockwise from up) or more are refused.
    static constexpr float kMaxFireDirection = 85.f;

    // bodyFormat "b-gun%d.png", barrelFormat "gun%d.png", each with the gun type.
    static Gun* createGun(const std::string& bodyFormat, const std::string& barrelFormat, int type);
    Gun();
    ~Gun() override;
    bool initGun(const std::string& bodyFormat, const std::string& barrelFormat, int type);

    // Type 10 turns the gun upright and hides the barrel; 1..9 take their
    // damage and speed and show their barrel. The barrel then rests out.
    void setType(int type);
    // Turns toward `target` (play-scene coordinates), recoils and calls the fire callback.
    void startFire(const eng::Vec2& target);
    // The barrel slides out; the gun is active once it is out.
    void open();
    // Inactive at once; the barrel slides into the body.
    void close();
    void active() { isActive_ = true; }
    void unActive() { isActive_ = false; }
    bool isActive() const { return isActive_; }

    int getType() const { return type; }
    int getDame() const { return dame; }
    // Base bullet speed, points per second.
    int getSpeed() const { return speed; }
    void setOnFire(std::function<void(eng::Vec2)> callback) { onFire = std::move(callback); }
    eng::Sprite* getBarrel() const { return barrel; }

    // Barrel positions in the gun's own space: resting out, after a recoil, inside the body.
    eng::Vec2 barrelOutPosition() const;
    eng::Vec2 barrelRecoilPosition() const;
    eng::Vec2 barrelInPosition() const;

private:
    static int checkedType(int type);

    int type = 1;
    int dame = 0;
    int speed = 0;
    bool isActive_ = false;
    std::string bodyFormat;
    std::string barrelFormat;
    eng::Sprite* barrel = nullptr;  // child; owned by this gun
    std::function<void(eng::Vec2)> onFire;
};

/*
 * Builds the cannon from a body and a barrel child, and handles switching its type, firing and
 * sliding the barrel in and out. All barrel positions are worked out from the current body and
 * barrel sizes, so pictures are set before the barrel is placed. The active flag gates firing:
 * close clears it at once, while open sets it only when the slide has finished. A shot starts the
 * turn and the recoil as actions and calls the fire callback without waiting for either.
 */
#include "sea/Gun.h"

#include <array>
#include <cmath>

#include "engine/Action.h"
#include "engine/Log.h"
#include "toolkit/NameFormat.h"
#include "toolkit/TERNMath.h"

namespace {

// Per ordinary type 1..9; the laser keeps the values of the type before it.
constexpr std::array<int, 9> kDame = {40, 40, 40, 40, 40, 40, 40, 40, 40};
constexpr std::array<float, 10> kSpeed = {400.f, 400.f, 400.f, 400.f, 400.f, 400.f, 400.f, 400.f, 400.f, 400.f};
constexpr float kTurnSeconds = 0.1f;
constexpr float kRecoilSeconds = 0.1f;
constexpr float kRecoilDepth = 10.f;
constexpr float kSlideSeconds = 0.2f;

}  // namespace

Gun* Gun::createGun(const std::string& bodyFormat, const std::string& barrelFormat, int type) {
    return eng::makePooledWith<Gun>([&](Gun& gun) { return gun.initGun(bodyFormat, barrelFormat, type); });
}

Gun::Gun() = default;
Gun::~Gun() = default;

int Gun::checkedType(int type) {
    if (type < 1 || type > kLaserType) {
        ENG_LOG("gun type %d does not exist, using type 1", type);
        return 1;
    }
    return type;
}

bool Gun::initGun(const std::string& body, const std::string& barrelName, int gunType) {
    if (!WSprite::init()) return false;
    type = checkedType(gunType);
    bodyFormat = body;
    barrelFormat = barrelName;
    setFrame(formatName(bodyFormat, type), true);

    barrel = eng::Sprite::createWithSpriteFrameName(formatName(barrelFormat, type));
    if (!barrel) barrel = eng::Sprite::create();  // a missing barrel picture leaves an empty barrel
    // The position depends on the barrel's own height, so the barrel must exist by now.
    barrel->setPosition(barrelRecoilPosition());
    // The negative order draws the barrel behind the body, which covers it as it slides in.
    addChild(barrel, -1);

    // There is no damage value of the laser itself; it would only ever follow an ordinary type.
    dame = kDame[type == kLaserType ? kDame.size() - 1 : type - 1];
    // A gun created as the laser reads the tenth entry; setType never does, because a switch to
    // the laser keeps the previous speed.
    speed = int(kSpeed[type - 1]);
    isActive_ = true;
    return true;
}

// With a body 100 high and a barrel 60 high, the barrel rests at 130, settles at 128 after a
// recoil and sits at 50 when inside.
eng::Vec2 Gun::barrelOutPosition() const {
    const eng::Size& body = getContentSize();
    return {body.width / 2.f, body.height + barrel->getContentSize().height / 2.f};
}

eng::Vec2 Gun::barrelRecoilPosition() const { return barrelOutPosition() - eng::Vec2(0.f, 2.f); }

eng::Vec2 Gun::barrelInPosition() const {
    const eng::Size& body = getContentSize();
    return {body.width / 2.f, body.height / 2.f};
}

void Gun::setType(int gunType) {
    type = checkedType(gunType);
    if (type == kLaserType) {
        setRotation(0.f);
        barrel->setVisible(false);
    } else {
        dame = kDame[type - 1];
        speed = int(kSpeed[type - 1]);
        barrel->setVisible(true);
        // If the picture is missing, the barrel keeps its former one and the miss is logged, while
        // damage and speed have already changed.
        if (eng::SpriteFrame* frame =
                eng::SpriteFrameCache::instance().getSpriteFrameByName(formatName(barrelFormat, type))) {
            barrel->setSpriteFrame(frame);
        } else {
            ENG_LOG("Error 'Gun::setType': %s", formatName(barrelFormat, type).c_str());
        }
    }
    setFrame(formatName(bodyFormat, type), true);
    // Placed last, because both the body and the barrel may have just changed size. This also
    // undoes the 2-point sag left by a recoil.
    barrel->setPosition(barrelOutPosition());
}

void Gun::startFire(const eng::Vec2& target) {
    if (!isActive_) return;
    const eng::Vec2& from = getPosition();
    const float d = TERNMath::getDirectionByRotate(from.x, from.y, target.x, target.y);
    // Not a number (a broken touch point) is refused too.
    if (!(d < kMaxFireDirection)) return;

    // Drops the turn and recoil of the previous shot, so that quick shots do not pull the gun
    // toward two angles at once.
    stopAllActions();
    runAction(eng::RotateTo::create(kTurnSeconds, d));
    barrel->stopAllActions();
    barrel->runAction(
        eng::Sequence::create(eng::MoveTo::create(kRecoilSeconds, barrelOutPosition() - eng::Vec2(0.f, kRecoilDepth)),
                              eng::MoveTo::create(kRecoilSeconds, barrelRecoilPosition())));
    // The gun has not reached its new angle yet, so the callback should aim by the target and not
    // by the current rotation.
    if (onFire) onFire(target);
}

void Gun::open() {
    // The callback holds a plain pointer to the gun, so this action must not outlive it.
    barrel->runAction(eng::Sequence::create(eng::MoveTo::create(kSlideSeconds, barrelOutPosition()),
                                            eng::CallFunc::create([this] { active(); })));
}

void Gun::close() {
    isActive_ = false;
    barrel->runAction(eng::MoveTo::create(kSlideSeconds, barrelInPosition()));
}

/*
 * Moves a fish by one frame and tells the caller whether it moved, arrived or stayed idle. The
 * speed boosts decay first, then the idle and arrival checks run, and only then is a route chosen:
 * straight towards the end point, or round the centre point. Both routes share the helpers that
 * turn and flip the sprite.
 */
#include "SwimStep.h"

#include <cmath>

#include "engine/Action.h"
#include "sea/Fish.h"
#include "toolkit/TERNMath.h"
#include "toolkit/TERNSupport.h"

namespace sea_test {

namespace {

// The rotating flag stays set for the 0.1 s turn and is cleared by the callback at its end, which
// keeps swimStep from starting a second turn meanwhile.
void turnTo(Fish& fish, float angle) {
    fish.setRotating(true);
    Fish* target = &fish;
    fish.runAction(eng::Sequence::create(eng::RotateTo::create(0.1f, angle),
                                         eng::CallFunc::create([target] { target->setRotating(false); })));
}

void flipFor(Fish& fish, const eng::Vec2& next) {
    const bool left = next.x - fish.getPositionX() < 0.f;
    if (left != fish.isFlippedY()) fish.setFlippedY(left);
}

}  // namespace

SwimResult swimStep(Fish& fish, float dt) {
    // Loses 0.1 per second down to 1, so a boost of 1.5 lasts five seconds. This runs before the
    // idle check, so it fades on idle fish too.
    if (fish.getScaleSpeed() > 1.f) fish.setScaleSpeed(std::max(1.f, fish.getScaleSpeed() - dt / 10.f));
    float step = fish.getSpeed() * fish.getScaleSpeed() * fish.getScaleSpeedMove() * dt;
    // The step above still uses the old factor. A factor below 1 is lifted to 1 here, so it slows
    // a single step only.
    if (fish.getScaleSpeedMove() != 1.f) fish.setScaleSpeedMove(std::max(1.f, fish.getScaleSpeedMove() - dt));
    const eng::Vec2 position = fish.getPosition();
    const float d = fish.getEndPoint().distance(position);

    if (fish.isDead() || fish.isStop() || !fish.isVisible() || fish.getUserData() != 0 || fish.getSpeed() <= 0.f)
        return SwimResult::Idle;

    if (d <= step) {
        fish.stopAllActions();
        fish.WSprite::setPosition(fish.getEndPoint());
        fish.setVisible(false);
        return SwimResult::Arrived;
    }

    if (fish.getTheLuc() > 0.f && !fish.isFindWay()) {
        const eng::Vec2 next =
            TERNSupport::changeDestiny(position.x, position.y, fish.getEndPoint().x, fish.getEndPoint().y, step);
        const float angle = TERNMath::getDirectionByRotate(position.x, position.y, next.x, next.y) - 90.f;
        if (!fish.isRotating() && fish.getRotation() != angle) turnTo(fish, angle);
        flipFor(fish, next);
        fish.WSprite::setPosition(next);
        // Only types up to 4 use up their straight run and later start circling; other types keep
        // the distance they have.
        if (fish.getType() <= 4) fish.setTheLuc(fish.getTheLuc() - step);
        return SwimResult::Moved;
    }

    // Takes the scale speed back out of the step and swims at 80% of what remains.
    if (fish.isFindWay()) step = step / fish.getScaleSpeed() * 0.8f;
    const eng::Vec2 centre = fish.getCenterPoint();
    const float r = position.distance(centre);
    // Turns the arc length into degrees: a step of 2 on a radius of 100 is about 1.15 degrees.
    const float angleStep = float(double(step) * 180.0 / 3.141592653589793 / double(r));
    const float current = TERNMath::getDirectionByRotate(centre.x, centre.y, position.x, position.y);
    const eng::Vec2 next =
        TERNMath::getPointInCircle(centre.x, centre.y, r, float(fish.getSide()) * angleStep + current);
    const float angle = TERNMath::getDirectionByRotate(position.x, position.y, next.x, next.y) - 90.f;
    flipFor(fish, next);
    // A change of 5 degrees or more is eased by turnTo, while a smaller one is set at once. During
    // a turn neither happens, so the running action is not disturbed.
    if (!fish.isRotating() && fish.getRotation() != angle && std::fabs(fish.getRotation() - angle) >= 5.f) {
        turnTo(fish, angle);
    } else if (!fish.isRotating()) {
        fish.setRotation(angle);
    }
    fish.WSprite::setPosition(next);
    // Adds up the degrees swept without the side's sign, so it grows in either direction.
    fish.setRotate(fish.getRotate() + angleStep);
    return SwimResult::Moved;
}

}  // namespace sea_test

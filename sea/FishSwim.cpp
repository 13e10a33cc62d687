/*
 * Turns a frame's time into a step length and moves a fish by that step. The caller takes the step
 * from takeSwimStep and passes it to swimFree, which tests for arrival and then picks the straight
 * run or the circle. Both runs work out the next point, turn and flip the sprite toward it, move,
 * and last charge the step to the budget or the turned angle. That charge comes last because those
 * setters may start a new circle, which has to pass through the new position.
 */
#include "sea/FishSwim.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Ref.h"
#include "sea/Fish.h"
#include "toolkit/TERNMath.h"
#include "toolkit/TERNSupport.h"

namespace {

// Seconds of a fish's turn toward a new heading.
constexpr float kTurnSeconds = 0.1f;
// The circling run turns at once below this difference (degrees), with an action above it.
constexpr float kCircleTurnThreshold = 5.f;
constexpr double kPiDouble = 3.141592653589793;

// A left-heading fish is flipped upright; a right-heading one is not.
void applyFlip(Fish& fish, const eng::Vec2& next) {
    // Compares with the position the fish still has, so this must run before setPosition.
    const bool headsLeft = next.x - fish.getPositionX() < 0.f;
    if (headsLeft != fish.isFlippedY()) fish.setFlippedY(headsLeft);
}

// The rotating flag stays up until the turn ends, which keeps the callers from starting another
// turn each frame. The callback holds a counted reference, so the fish stays alive as long as the
// action does.
void turnTo(Fish& fish, float angle) {
    fish.setRotating(true);
    eng::RefPtr<Fish> keep = &fish;
    fish.runAction(eng::Sequence::create(eng::RotateTo::create(kTurnSeconds, angle),
                                         eng::CallFunc::create([keep] { keep->setRotating(false); })));
}

void swimStraight(Fish& fish, float step) {
    const eng::Vec2 position = fish.getPosition();
    const eng::Vec2 end = fish.getEndPoint();
    const eng::Vec2 next = TERNSupport::changeDestiny(position.x, position.y, end.x, end.y, step);
    const float angle = TERNMath::getDirectionByRotate(position.x, position.y, next.x, next.y) - 90.f;
    if (!fish.isRotating() && fish.getRotation() != angle) turnTo(fish, angle);
    applyFlip(fish, next);
    fish.setPosition(next);
    // Only kinds 1 to 4 use up their budget; for the others this run leaves it untouched.
    if (fish.getType() <= 4) fish.setTheLuc(fish.getTheLuc() - step);
}

void swimCircle(Fish& fish, float step) {
    // Dividing by the speed scale takes the boost back out: a step of 3 at scale 1.5 becomes 2,
    // then 1.6 after the 0.8 factor.
    if (fish.isFindWay()) step = step / fish.getScaleSpeed() * 0.8f;
    const eng::Vec2 position = fish.getPosition();
    const eng::Vec2 centre = fish.getCenterPoint();
    const float r = position.distance(centre);
    // A fish sitting on its own centre has no circle to follow this frame.
    if (!(r > 0.f)) return;
    // Arc length to degrees: a step of 2 on a radius of 100 turns about 1.15 degrees.
    const float angleStep = static_cast<float>(static_cast<double>(step) * 180.0 / kPiDouble / r);
    const float current = TERNMath::getDirectionByRotate(centre.x, centre.y, position.x, position.y);
    const eng::Vec2 next =
        TERNMath::getPointInCircle(centre.x, centre.y, r, static_cast<float>(fish.getSide()) * angleStep + current);
    const float angle = TERNMath::getDirectionByRotate(position.x, position.y, next.x, next.y) - 90.f;
    applyFlip(fish, next);
    if (!fish.isRotating()) {
        const float rotation = fish.getRotation();
        if (rotation != angle && std::fabs(rotation - angle) >= kCircleTurnThreshold) {
            turnTo(fish, angle);
        } else {
            fish.setRotation(angle);
        }
    }
    fish.setPosition(next);
    // Adds the angle without its side, so the total grows whichever way the fish circles.
    fish.setRotate(fish.getRotate() + angleStep);
}

}  // namespace

float takeSwimStep(Fish& fish, float dt, bool speedBoostFades) {
    if (speedBoostFades && fish.getScaleSpeed() > 1.f) {
        // Loses 0.1 per second, so a boost of 1.8 takes 8 seconds to fade.
        fish.setScaleSpeed(std::max(1.f, fish.getScaleSpeed() - dt / 10.f));
    }
    const float step = fish.getSpeed() * fish.getScaleSpeed() * fish.getScaleSpeedMove() * dt;
    if (fish.getScaleSpeedMove() != 1.f) {
        // Loses 1 per second, after the step was computed. A multiplier below 1 therefore slows
        // just this one step, since the clamp lifts it straight to 1.
        fish.setScaleSpeedMove(std::max(1.f, fish.getScaleSpeedMove() - dt));
    }
    return step;
}

SwimResult swimFree(Fish& fish, float step) {
    const float d = fish.getEndPoint().distance(fish.getPosition());
    // Written as a negation so that a distance that is not a number also counts as arrived. An
    // exit exactly one step away does too.
    if (!(d > step)) return SwimResult::Arrived;
    if (fish.getTheLuc() > 0.f && !fish.isFindWay()) {
        swimStraight(fish, step);
    } else {
        swimCircle(fish, step);
    }
    return SwimResult::Moved;
}

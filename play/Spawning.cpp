// Groups of fish entering from just outside one edge and heading for a point
// just outside another, taken from the pool of retired fish when possible.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/Action.h"
#include "engine/Log.h"
#include "play/GameScene.h"

namespace {

// Brings a group of one kind of fish into the sea. createFish draws the group's size from its
// GroupRule, gives up if enough of that kind are already swimming, and then takes the fish one by
// one from obtainFish. checkSide supplies the points outside the window between which each fish
// travels, and the scene releases the fish a tenth of a second apart. The pool is the fishes list
// itself: a hidden fish is free for reuse, a visible one is taken.
struct GroupRule {
    // Compared with the number alive before the group enters, so a group can overshoot it: with 99
    // fish of kind 1 alive, up to 7 more still come.
    int aliveLimit;
    int sizeBase;  // group size = random mod sizeSpread + sizeBase
    int sizeSpread;
};

GroupRule groupRule(int kind) {
    switch (kind) {
        case 1: return {100, 4, 4};
        case 2: return {100, 4, 3};
        case 3:
        case 4: return {100, 3, 3};
        case 5:
        case 6: return {2, 1, 2};
        case 7:
        case 8:
        case 9: return {2, 1, 1};
        default: return {1, 1, 1};
    }
}

// A start and an end must lie this much further apart than the fish is wide.
constexpr float kMinRouteMargin = 400.f;
// Far more tries than any real window needs; only a degenerate window gets here.
constexpr int kMaxRouteTries = 10000;

// A random integer strictly between -extent and extent: twice a 31-bit draw
// taken as a signed 32-bit value, so about half come out negative.
int randomOffset(float extent) {
    // Doubling in unsigned arithmetic wraps without overflow, and draws from 2^30 up become
    // negative. The remainder keeps the sign: -124 with a range of 50 gives -24.
    const auto doubled = static_cast<int32_t>(static_cast<uint32_t>(lrand48()) * 2u);
    const int range = static_cast<int>(extent);
    // An extent below 1 truncates to 0, which must not reach the remainder.
    return range == 0 ? 0 : doubled % range;
}

}  // namespace

// Sides 0 to 3 are bottom, right, top and left. The distance outside is the fish's whole diagonal,
// so its rotation does not matter: a 30 x 40 fish starts 50 beyond the edge. The window must be at
// least 1 unit wide and high for the remainders.
eng::Vec2 GameScene::checkSide(int side, Fish* fish) const {
    const eng::Size size = fish->getContentSize();
    const float d = std::sqrt(size.width * size.width + size.height * size.height);
    const eng::Size win = winSize();
    const long width = static_cast<long>(win.width);
    const long height = static_cast<long>(win.height);
    switch (side) {
        case 0:
            return {static_cast<float>(static_cast<int>(lrand48() % width)), static_cast<float>(static_cast<int>(-d))};
        case 1:
            return {static_cast<float>(static_cast<int>(win.width + d)),
                    static_cast<float>(static_cast<int>(lrand48() % height))};
        case 2:
            return {static_cast<float>(static_cast<int>(lrand48() % width)),
                    static_cast<float>(static_cast<int>(win.height + d))};
        default:
            return {static_cast<float>(static_cast<int>(-d)), static_cast<float>(static_cast<int>(lrand48() % height))};
    }
}

// Prefers a hidden fish that already has this kind, then converts any hidden one, and creates a
// new one last. The fish is not marked as taken, so the caller must make it visible before asking
// again or may get the same one twice.
Fish* GameScene::obtainFish(int kind) {
    for (auto it = fishes.rbegin(); it != fishes.rend(); ++it) {
        Fish* fish = it->get();
        if (!fish->isVisible() && !fish->isDead() && fish->getType() == kind) return fish;
    }
    for (const eng::RefPtr<Fish>& entry : fishes) {
        if (!entry->isVisible()) {
            entry->setType(kind);
            return entry.get();
        }
    }
    Fish* fish = Fish::createFish("fish%d (%d).png");
    fishes.emplace_back(fish);
    fish->setType(kind);
    return fish;
}

int GameScene::checkExistFish(int kind) const {
    int count = 0;
    for (const eng::RefPtr<Fish>& fish : fishes) {
        if (fish->isVisible() && !fish->isDead() && fish->getType() == kind) ++count;
    }
    return count;
}

void GameScene::createFish(int kind) {
    const GroupRule rule = groupRule(kind);
    // For kind 1 this is 0 to 3 plus 4, so 4 to 7 fish.
    const int n = rule.sizeSpread > 1 ? static_cast<int>(lrand48() % rule.sizeSpread) + rule.sizeBase : rule.sizeBase;
    if (checkExistFish(kind) >= rule.aliveLimit) return;

    // Declared outside the loop so that later fish can reuse them: kinds 1 to 4 share both points,
    // while from kind 5 on each fish draws its own start and shares only the end.
    eng::Vec2 start, end;
    for (int i = n - 1; i >= 0; --i) {
        const bool first = i == n - 1;
        eng::RefPtr<Fish> fish = obtainFish(kind);

        fish->setLocalZOrder(1);
        // A pooled fish still carries the state of its last use, so everything from here to the
        // trap flag is set afresh.
        fish->reset();
        fish->stop();
        fish->setRotate(0.f);
        fish->setTimeOutSide(Fish::kDefaultTimeOutSide);
        fish->runAction(eng::Show::create());
        fish->setOpacity(255);
        fish->setTheLuc(static_cast<float>(lrand48() % 100 + 300));
        fish->setScaleSpeed(static_cast<float>(lrand48() % 4) * 0.1f + 1.2f);
        fish->setScaleSpeedMove(1.f);
        fish->setVisible(true);
        fish->setUserData(0);
        fish->setUserObject(nullptr);
        fish->setTraped(false);

        const eng::Size size = fish->getContentSize();
        int tries = 0;
        do {
            const int a = static_cast<int>(lrand48() % 4);
            if (first || kind > 4) start = checkSide(a, fish.get());
            if (first) {
                int b;
                do {
                    b = static_cast<int>(lrand48() % 4);
                } while (b == a);
                end = checkSide(b, fish.get());
            }
            // After the last try the points drawn most recently are used, even though they lie too
            // close together.
            if (++tries >= kMaxRouteTries) {
                ENG_LOG("createFish: no route for kind %d after %d tries", kind, tries);
                break;
            }
        } while (end.distance(start) < size.width + kMinRouteMargin);

        // Only the start is shifted, by less than the fish's own size, so a group with a common
        // start spreads out a little.
        const int ox = randomOffset(size.width);
        const int oy = randomOffset(size.height);
        fish->setDirection(start + eng::Vec2(static_cast<float>(ox), static_cast<float>(oy)), end);

        if (!fish->getParent()) addChild(fish.get(), 1);
        // The index counts down, so the fish prepared first waits longest: in a group of 4 the
        // delays are 0.3, 0.2, 0.1 and 0 seconds. The callback holds its own reference to the fish
        // during the wait.
        runAction(eng::Sequence::create(eng::DelayTime::create(0.1f * static_cast<float>(i)),
                                        eng::CallFunc::create([fish] { fish->resumeFish(); })));
        fish->swim();
    }
}

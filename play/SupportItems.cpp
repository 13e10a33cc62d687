// Support items, dragged from their bubbles onto the sea: the bomb kills the
// fish under its marker, the trap pulls small fish in for 8 s, the stun holds
// them. The first-play guide teaches the bomb on three fish.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/Action.h"
#include "play/GameScene.h"
#include "play/GuideStep.h"
#include "toolkit/NameFormat.h"
#include "toolkit/WSupport.h"

namespace {

// Item n also picks supportCounts[n - 1], the icon "mathang (n).png" and the sound "sound-suport
// (n).wav", so renumbering an item means moving its counts, artwork and sound with it.
constexpr int kBomb = 1;
constexpr int kTrap = 2;
constexpr int kStun = 3;
// The guide's bomb lesson needs exactly this many fish under the marker.
constexpr int kGuideBombFish = 3;
constexpr float kExplosionFrameSeconds = 0.1f;
// Five frames of 0.2 s make a 1 s cycle, and eight cycles make the 8 s of kTrapSeconds. Change
// these values together, or the ring will vanish before or after the trap lets its fish go.
constexpr float kTrapFrameSeconds = 0.2f;
constexpr int kTrapCycles = 8;
constexpr float kBombSeconds = 0.6f;
constexpr float kTrapSeconds = 8.f;

}  // namespace

// Puts a marker on the scene without spending the item: the count goes down in checkItemSuport, so
// a marker that is put back costs nothing. The range test has to come before supportCounts[item -
// 1] is read.
void GameScene::chooseSuportItem(int item) {
    if (isBusy) return;
    if (item < 1 || item > kSupportBubbleCount) return;
    if (supportCounts[item - 1] < 1) return;
    // The bubble reacts when the finger goes down and again when it lifts:
    // one marker per touch.
    if (selectedSupport) return;

    selectedSupport = WSprite::create("range-item.png");
    selectedSupport->setName("support-marker");
    // checkItemSuport reads the item number back from here.
    selectedSupport->setUserData(item);
    eng::Sprite* icon = frameSprite(formatName("mathang (%d).png", item));
    const eng::Size size = selectedSupport->getContentSize();
    icon->setPosition(size.width / 2, size.height / 2);
    selectedSupport->addChild(icon);
    // Above the fish, so the range stays in sight while it is dragged.
    addChild(selectedSupport.get(), 2);
}

void GameScene::putBackSuportItem() {
    if (!selectedSupport) return;
    selectedSupport->removeFromParent();
    selectedSupport = nullptr;
}

// Uses the item where its marker stands: the effect starts, the fish in range are hit, the count
// drops, and the marker is removed or, for a trap, stays on hidden. While guideStep is below
// kGuidePlay, the bomb lesson is the one case with an effect.
void GameScene::checkItemSuport(WSprite* marker) {
    if (!marker) return;
    // Clearing selectedSupport and leaving the parent may drop the other references to the marker,
    // so this one holds it until the method ends. The trap's callback takes its own copy.
    eng::RefPtr<WSprite> keep = marker;
    const int item = marker->getUserData();
    const eng::Vec2 at = marker->getPosition();
    const eng::Size size = marker->getContentSize();
    // The marker's position is taken as its middle: at (300, 200) with a size of 100 x 100 it
    // covers x 250 to 350 and y 150 to 250.
    const eng::Rect range(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);

    int effectTime = 0;
    if (guideStep >= kGuidePlay || (guideStep == kGuideBombLesson && item == kBomb)) {
        effectTime = static_cast<int>(createEffect(item, at));
    }

    std::vector<eng::RefPtr<Fish>> setAside;
    // The walk runs over a copy that also holds references, so it stays valid even if killing or
    // counting a fish changes the list.
    const std::vector<eng::RefPtr<Fish>> snapshot = fishes;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        Fish* fish = it->get();
        // A hidden fish is retired or waiting outside the window: nothing the player aimed at.
        if (fish->isDead() || !fish->isVisible()) continue;
        if (!fish->rect().intersectsRect(range)) continue;
        if (item == kBomb) {
            if (guideStep < kGuidePlay) {
                // During the guide the hits are just collected, because the lesson kills them as a
                // group or not at all: two or four fish under the marker leave them alive and the
                // step unchanged.
                setAside.emplace_back(fish);
            } else {
                fish->dead();
                countCatch(fish);
            }
        } else if (item == kStun && guideStep >= kGuidePlay) {
            fish->stun();
        }
    }

    if (static_cast<int>(setAside.size()) == kGuideBombFish && guideStep == kGuideBombLesson) {
        for (const eng::RefPtr<Fish>& fish : setAside) {
            fish->dead();
            countCatch(fish.get());
        }
        guideStep = kGuideReminder;
        showGuide();
    }

    const bool isBubbleItem = item >= 1 && item <= kSupportBubbleCount;
    if (guideStep >= kGuidePlay && isBubbleItem) {
        int& count = supportCounts[item - 1];
        count = std::max(0, count - 1);
        supportItemNodes[item - 1]->insertNumber(count);
    }

    bool isActiveTrap = false;
    if (item == kTrap && guideStep >= kGuidePlay) {
        isActiveTrap = true;
        traps.emplace_back(marker);
        // The delay is the 8 s returned by createEffect. The captured reference matters: eraseTrap
        // drops the list's own, and blockEffect still needs the marker afterwards to find its
        // fish.
        runAction(eng::Sequence::create(eng::DelayTime::create(static_cast<float>(effectTime)),
                                        eng::CallFunc::create([this, keep] {
                                            eraseTrap(keep.get());
                                            blockEffect(keep.get());
                                        })));
    }

    if (selectedSupport.get() == marker) selectedSupport = nullptr;
    marker->setVisible(false);
    // Only a trap's marker has work left (its fish circle its position); the others go.
    if (!isActiveTrap) marker->removeFromParent();

    updateTask(item, TaskTarget::kUseItem);
}

// Shows and sounds the effect and returns its length in seconds, 0 for an item without a visual
// here. The caller cuts the result to whole seconds, which keeps the trap's 8.
float GameScene::createEffect(int item, eng::Vec2 position) {
    playSound(formatName("sound-suport (%d).wav", item));
    if (item == kBomb) {
        WSprite* blast = WSprite::create();
        blast->runAction(
            eng::Sequence::create(WSupport::createAnimateFrom("effect-explore (%d).png", 1, 6, kExplosionFrameSeconds),
                                  eng::RemoveSelf::create(true)));
        blast->setPosition(position);
        addChild(blast, 1);
        return kBombSeconds;
    }
    if (item == kTrap) {
        WSprite* ring = WSprite::create("effect-sp2 (1).png");
        ring->setPosition(position);
        addChild(ring);
        ring->runAction(eng::Sequence::create(
            eng::Repeat::create(animateFrames({"effect-sp2 (5).png", "effect-sp2 (4).png", "effect-sp2 (3).png",
                                               "effect-sp2 (2).png", "effect-sp2 (1).png"},
                                              kTrapFrameSeconds),
                                kTrapCycles),
            eng::RemoveSelf::create(true)));

        WSprite* icon = WSprite::create("mathang (2).png");
        const eng::Size size = ring->getContentSize();
        icon->setPosition(size.width / 2, size.height / 2);
        ring->addChild(icon);
        // One shrink and grow takes 1 s, so eight of them last as long as the ring, which takes
        // this child with it when it is removed.
        icon->runAction(eng::Repeat::create(
            eng::Sequence::create(eng::ScaleTo::create(0.5f, 0.5f), eng::ScaleTo::create(0.5f, 0.8f)), kTrapCycles));
        return kTrapSeconds;
    }
    return 0.f;
}

void GameScene::eraseTrap(eng::Node* marker) {
    traps.erase(std::remove_if(traps.begin(), traps.end(),
                               [marker](const eng::RefPtr<eng::Node>& trap) { return trap.get() == marker; }),
                traps.end());
}

// Frees the fish whose user object is this marker; those held by another trap keep their state.
// Each freed fish heads from where it is towards a random one of four sides.
void GameScene::blockEffect(eng::Node* marker) {
    const std::vector<eng::RefPtr<Fish>> snapshot = fishes;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        Fish* fish = it->get();
        if (fish->getUserObject() != marker) continue;
        fish->setUserObject(nullptr);
        fish->setUserData(0);
        fish->setTraped(false);
        const int side = static_cast<int>(lrand48() % 4);
        fish->setDirection(fish->getPosition(), checkSide(side, fish));
        fish->findWay();
    }
    if (marker->getParent()) marker->removeFromParent();
}

// Bombs, traps and stuns dragged from their bubbles onto the sea.

#include "PlayTwoSupport.h"

#include <algorithm>

#include "savedkeys/SavedKeys.h"
#include "toolkit/NameFormat.h"

namespace play_test {
namespace {

class SupportItemsTest : public PlayTwoTest {
protected:
    void SetUp() override {
        PlayTwoTest::SetUp();
        quietStore();
        // Quest 4: catch one fish of kind 13 and use the bomb once.
        saved::kIndexQuest.set(5);
    }
    // Progress of the current quest's "use an item" target.
    int itemUses(GameScene& s) const {
        for (const TaskTarget& t : Dialogs::currentTask(s)->getArrayTask()) {
            if (t.getType() == TaskTarget::kUseItem) return t.getCurrentQuantity();
        }
        return -1;
    }
    // A fish swimming slowly to the right from `at`.
    Fish* swimmingFish(int kind, eng::Vec2 at) {
        Fish* fish = placeFish(kind, at);
        fish->resumeFish();
        return fish;
    }
};

TEST_F(SupportItemsTest, TheBombKillsAndPaysEveryFishUnderItsMarkerAndUsesOneBomb) {
    for (int under : {0, 1, 3}) {
        SCOPED_TRACE(under);
        freshInstall();
        quietStore();
        saved::kIndexQuest.set(5);
        GameScene& s = start();
        const int moneyBefore = Access::money(s);
        std::vector<Fish*> hit;
        for (int i = 0; i < under; ++i) {
            const float step = static_cast<float>(i);
            hit.push_back(placeFish(2, {370.f + 30.f * step, 230.f + 10.f * step}));
        }
        // Beside the 150 x 150 marker.
        Fish* spared = placeFish(2, {400, 400});

        dragItem(1, {400, 240});
        for (Fish* fish : hit) EXPECT_TRUE(fish->isDead());
        EXPECT_FALSE(spared->isDead());
        // Each pays its reward once; the touch that carried the bomb fired nothing.
        EXPECT_EQ(Access::money(s), moneyBefore + under * spared->getCoin());
        EXPECT_EQ(Access::supportCounts(s)[0], 2);
        EXPECT_EQ(Access::supportItemNodes(s)[0]->getNumber(), 2);
        EXPECT_EQ(itemUses(s), 1);
        EXPECT_EQ(Dialogs::selectedSupport(s), nullptr);
        EXPECT_EQ(findNamed(&s, "support-marker"), nullptr);
        EXPECT_EQ(Access::diaryCounts(s)[13 - 2].second, under);

        // The explosion plays its six frames and goes.
        advance(0.7f);
        EXPECT_TRUE(spritesShowing("effect-explore (6).png").empty());
        frames(6 * 60);
        EXPECT_EQ(saved::getSuport(1), 2);
    }
}

TEST_F(SupportItemsTest, AnEmptyBubbleGivesNoMarkerAndTheTouchFiresTheGunInstead) {
    saved::setSuport(3, 0);
    GameScene& s = start();
    const int moneyBefore = Access::money(s);

    dragItem(3, {400, 300});
    EXPECT_EQ(Dialogs::selectedSupport(s), nullptr);
    EXPECT_EQ(Access::money(s), moneyBefore - 1);
    EXPECT_EQ(Access::supportCounts(s)[2], 0);
    EXPECT_EQ(itemUses(s), 0);
    advance(8.f);
    EXPECT_EQ(Access::supportCounts(s)[2], 0);
    EXPECT_EQ(saved::getSuport(3), 0);

    // Paused, no bubble gives a marker.
    backKey();
    ASSERT_TRUE(Access::isBusy(s));
    s.chooseSuportItem(1);
    EXPECT_EQ(Dialogs::selectedSupport(s), nullptr);
}

TEST_F(SupportItemsTest, ItemsRunOutAtZeroAndNeverGoBelow) {
    saved::setSuport(1, 2);
    GameScene& s = start();
    for (int i = 0; i < 4; ++i) {
        dragItem(1, {200.f + 100.f * static_cast<float>(i), 250});
        frames(1);
    }
    EXPECT_EQ(Access::supportCounts(s)[0], 0);
    EXPECT_EQ(Access::supportItemNodes(s)[0]->getNumber(), 0);
    EXPECT_EQ(itemUses(s), 2);
    advance(5.5f);
    EXPECT_EQ(saved::getSuport(1), 0);
}

TEST_F(SupportItemsTest, ATapOnABubbleSpendsNothingAndLeavesNothingOnScreen) {
    // A tap in one frame, a tap over frames, and a tap with the finger's small wobble.
    const std::vector<std::vector<eng::Vec2>> wobbles = {{}, {{0, 0}}, {{3, -2}, {6, 4}, {2, 1}}};
    for (int item = 1; item <= 3; ++item) {
        for (size_t w = 0; w < wobbles.size(); ++w) {
            SCOPED_TRACE(testing::Message() << "item " << item << " tap " << w);
            freshInstall();
            quietStore();
            saved::kIndexQuest.set(5);
            GameScene& s = start();
            const int moneyBefore = Access::money(s);
            const size_t childrenBefore = s.getChildrenCount();
            const eng::Vec2 at = worldCentre(named(formatName("support-bubble%d", item)));
            if (w == 0) {
                tap(at);
            } else {
                down(at);
                frames(1);
                for (eng::Vec2 step : wobbles[w]) {
                    move(at + step);
                    frames(1);
                }
                up(at + wobbles[w].back());
            }
            frames(1);
            EXPECT_EQ(Access::supportCounts(s)[item - 1], 3);
            EXPECT_EQ(Access::supportItemNodes(s)[item - 1]->getNumber(), 3);
            EXPECT_EQ(itemUses(s), 0);
            EXPECT_EQ(Dialogs::selectedSupport(s), nullptr);
            EXPECT_EQ(findNamed(&s, "support-marker"), nullptr);
            EXPECT_TRUE(Dialogs::traps(s).empty());
            EXPECT_EQ(s.getChildrenCount(), childrenBefore);
            // Nor did the tap fire the gun.
            EXPECT_EQ(Access::money(s), moneyBefore);

            // The bubble still works: a drag after the tap uses exactly one.
            dragItem(item, {400, 240});
            EXPECT_EQ(Access::supportCounts(s)[item - 1], 2);
            // The quest counts bombs only.
            EXPECT_EQ(itemUses(s), item == 1 ? 1 : 0);
            EXPECT_EQ(findNamed(&s, "support-marker") != nullptr, item == 2);
        }
    }
}

TEST_F(SupportItemsTest, TheMarkerFollowsTheFingerUntilItIsLetGo) {
    GameScene& s = start();
    eng::Node* bubble = named("support-bubble2");
    down(worldCentre(bubble));
    WSprite* marker = Dialogs::selectedSupport(s);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getimageNameNow(), "range-item.png");
    EXPECT_EQ(marker->getUserData(), 2);
    for (eng::Vec2 p : {eng::Vec2(390, 380), eng::Vec2(250, 200), eng::Vec2(610, 130)}) {
        move(p);
        frames(1);
        EXPECT_EQ(marker->getPosition(), p);
        EXPECT_TRUE(marker->isVisible());
    }
    up({610, 130});
    EXPECT_FALSE(marker->isVisible());
    EXPECT_EQ(Dialogs::selectedSupport(s), nullptr);
    // It lies where it was let go, as the trap the small fish are pulled to.
    ASSERT_EQ(Dialogs::traps(s).size(), 1u);
    EXPECT_EQ(Dialogs::traps(s)[0]->getPosition(), eng::Vec2(610, 130));
}

TEST_F(SupportItemsTest, TrapsPullKinds1To6InAndEachReleasesItsOwnFishAfter8Seconds) {
    GameScene& s = start();
    const eng::Vec2 first(250, 260), second(560, 220);
    std::vector<Fish*> small;
    for (int kind = 1; kind <= 6; ++kind) {
        const float dx = -60.f + 20.f * static_cast<float>(kind);
        small.push_back(swimmingFish(kind, first + eng::Vec2(dx, kind % 2 ? -40.f : 40.f)));
    }
    Fish* big = swimmingFish(7, first + eng::Vec2(0, 20));

    dragItem(2, first);
    frames(1);
    for (Fish* fish : small) {
        EXPECT_TRUE(fish->isTrap()) << fish->getType();
        EXPECT_EQ(fish->getUserObject(), Dialogs::traps(s)[0].get());
    }
    EXPECT_FALSE(big->isTrap());
    EXPECT_EQ(big->getUserData(), 0);

    advance(3.f);
    Fish* later = swimmingFish(3, second + eng::Vec2(-30, 0));
    dragItem(2, second);
    ASSERT_EQ(Dialogs::traps(s).size(), 2u);
    // Held: an ended trap's marker is freed once the scene lets it go.
    const eng::RefPtr<eng::Node> firstTrap = Dialogs::traps(s)[0];
    const eng::RefPtr<eng::Node> secondTrap = Dialogs::traps(s)[1];
    frames(1);
    EXPECT_EQ(later->getUserObject(), secondTrap.get());
    // Pulled in, the small fish circle on circles of radius 30 to 69 through their trap.
    for (Fish* fish : small) {
        EXPECT_EQ(fish->getUserData(), 1) << fish->getType();
        EXPECT_LT(fish->getPosition().distance(first), 140.f) << fish->getType();
    }
    EXPECT_FALSE(big->isTrap());
    EXPECT_EQ(big->getUserObject(), nullptr);
    EXPECT_EQ(Access::supportCounts(s)[1], 1);

    advance(5.1f);
    // The first trap has ended; the second still holds its fish.
    EXPECT_EQ(Dialogs::traps(s).size(), 1u);
    EXPECT_EQ(firstTrap->getParent(), nullptr);
    for (Fish* fish : small) {
        EXPECT_NE(fish->getUserObject(), firstTrap.get()) << fish->getType();
    }
    EXPECT_EQ(later->getUserObject(), secondTrap.get());
    EXPECT_TRUE(later->isTrap());

    advance(3.f);
    EXPECT_TRUE(Dialogs::traps(s).empty());
    EXPECT_EQ(later->getUserObject(), nullptr);
    EXPECT_EQ(later->getUserData(), 0);
    EXPECT_FALSE(later->isTrap());
    // Released fish head for a way out.
    EXPECT_TRUE(later->isFindWay());
}

TEST_F(SupportItemsTest, TheStunHoldsTheFishUnderItsMarkerForItsTime) {
    GameScene& s = start();
    Fish* a = swimmingFish(5, {380, 250});
    Fish* b = swimmingFish(2, {430, 220});
    Fish* away = swimmingFish(2, {100, 420});

    dragItem(3, {400, 240});
    EXPECT_TRUE(a->isStop());
    EXPECT_TRUE(b->isStop());
    EXPECT_FALSE(away->isStop());
    EXPECT_FALSE(a->isDead());
    const eng::Vec2 held = a->getPosition();
    advance(3.f);
    EXPECT_EQ(a->getPosition(), held);
    advance(4.f);
    EXPECT_FALSE(a->isStop());
    EXPECT_EQ(Access::supportCounts(s)[2], 2);
}

}  // namespace
}  // namespace play_test

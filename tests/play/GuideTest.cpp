// The first-play guide, played through by touches from the first start to its end.

#include "CatalogueTexts.h"
#include "PlayTwoSupport.h"

#include <algorithm>

#include "engine/SpriteFrame.h"
#include "savedkeys/SavedKeys.h"

namespace play_test {
namespace {

class GuideTest : public PlayTwoTest {
protected:
    std::vector<Fish*> guideFish() const {
        std::vector<Fish*> found;
        for (Fish* fish : visibleFishes()) {
            if (!fish->isDead()) found.push_back(fish);
        }
        // Bottom first.
        std::sort(found.begin(), found.end(), [](Fish* a, Fish* b) { return a->getPositionY() < b->getPositionY(); });
        return found;
    }
    eng::Node* mask() { return Dialogs::guideShade(*scene)->getParent(); }
    // Children of the shade showing `frame`.
    int shadeShows(const char* frame) {
        int n = 0;
        for (const auto& child : Dialogs::guideShade(*scene)->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child.get());
            if (sprite && sprite->isFrameDisplayed(eng::SpriteFrameCache::instance().getSpriteFrameByName(frame))) ++n;
        }
        return n;
    }
    std::string hint() {
        eng::Node* label = findNamed(Dialogs::guideShade(*scene), "guide-hint");
        return label ? static_cast<eng::Label*>(label)->getString() : "";
    }
    // Fires at `target` and waits until the net has opened there.
    void shootAt(eng::Vec2 target) {
        tap(target);
        advance(Access::gun(*scene)->getPosition().distance(target) / 440.f + 0.1f);
    }
};

TEST_F(GuideTest, TheFirstPlayWalksThroughNetsCannonAndBombToTheNewSea) {
    GameScene& s = start();
    // Shown once only, even if the app dies now.
    EXPECT_EQ(saved::kGuide.get(), saved::kGuideFinished);
    EXPECT_EQ(Access::guideStep(s), 1);
    ASSERT_NE(Dialogs::guideShade(s), nullptr);
    EXPECT_FALSE(mask()->isVisible());
    eng::Node* freeBox = s.getChildByTag(GameScene::kFreeCoinBoxTag);
    ASSERT_NE(freeBox, nullptr);
    EXPECT_FALSE(freeBox->isVisible());

    // Step 1: three stopped fish under the spotlight; no touch fires before it.
    tap({400, 300});
    EXPECT_EQ(Access::gun(s)->getNumberOfRunningActions(), 0u);
    advance(2.6f);
    EXPECT_EQ(Access::guideStep(s), 2);
    EXPECT_TRUE(mask()->isVisible());
    EXPECT_EQ(shadeShows("circle-guide.png"), 1);
    EXPECT_EQ(shadeShows("arrow-guide.png"), 1);
    EXPECT_EQ(Dialogs::guideStencil(s)->getChildrenCount(), 1u);
    EXPECT_EQ(hint(), catalogueText("str-guide1"));
    std::vector<Fish*> fish = guideFish();
    ASSERT_EQ(fish.size(), 3u);
    for (Fish* f : fish) {
        EXPECT_EQ(f->getType(), 3);
        EXPECT_TRUE(f->isStop());
    }

    // A net over one fish only holds it; shots are free.
    Fish* lead = *std::max_element(fish.begin(), fish.end(),
                                   [](Fish* a, Fish* b) { return a->getPositionX() < b->getPositionX(); });
    shootAt(lead->getPosition() + eng::Vec2(32, 0));
    EXPECT_EQ(Access::money(s), 500);
    for (Fish* f : fish) EXPECT_FALSE(f->isDead());
    EXPECT_EQ(Access::guideStep(s), 2);

    // A net over the two others catches both; the one handled second pays.
    std::vector<Fish*> pair;
    for (Fish* f : fish) {
        if (f != lead) pair.push_back(f);
    }
    // Aimed a little to the left, so the turned net stays clear of the fish ahead.
    shootAt((pair[0]->getPosition() + pair[1]->getPosition()) * 0.5f - eng::Vec2(20, 0));
    EXPECT_TRUE(pair[0]->isDead());
    EXPECT_TRUE(pair[1]->isDead());
    EXPECT_FALSE(lead->isDead());
    EXPECT_EQ(Access::money(s), 507);
    EXPECT_EQ(Access::guideStep(s), 3);
    EXPECT_EQ(hint(), catalogueText("str-guide2"));
    EXPECT_FALSE(lead->isStop());

    // Step 3 once the last one has swum off: the spotlight on the cannon buttons.
    ASSERT_TRUE(runUntil([&] { return Access::guideStep(s) == 4; }, 20.f));
    EXPECT_FALSE(lead->isVisible());
    EXPECT_EQ(hint(), catalogueText("str-guide3"));
    EXPECT_EQ(shadeShows("circle-guide.png"), 1);
    tap({400, 300});
    EXPECT_EQ(Access::money(s), 507);

    tapNode(named("cannon-up"));
    EXPECT_EQ(Access::currentGun(s), 2);
    EXPECT_EQ(Access::guideStep(s), 5);
    EXPECT_FALSE(mask()->isVisible());
    advance(2.6f);
    EXPECT_TRUE(mask()->isVisible());
    ASSERT_NE(Dialogs::guideHand(s), nullptr);
    fish = guideFish();
    ASSERT_EQ(fish.size(), 3u);

    // A bomb on two of them does nothing and costs nothing.
    const float reach = 75.f + fish[0]->getContentSize().height / 2;
    dragItem(1, {fish[1]->getPositionX(), fish[0]->getPositionY() + reach + 1.f});
    for (Fish* f : fish) EXPECT_FALSE(f->isDead());
    EXPECT_EQ(Access::guideStep(s), 5);
    EXPECT_EQ(Access::supportCounts(s)[0], 3);
    EXPECT_EQ(findNamed(&s, "support-marker"), nullptr);

    // On all three it catches them, and the guide ends with a reminder and a new sea.
    const int backgroundBefore = Dialogs::backgroundIndex(s);
    dragItem(1, fish[1]->getPosition());
    for (Fish* f : fish) EXPECT_TRUE(f->isDead());
    EXPECT_EQ(Access::money(s), 507 + 3 * 7);
    EXPECT_EQ(Access::supportCounts(s)[0], 3);
    EXPECT_EQ(Access::guideStep(s), 6);
    EXPECT_EQ(Dialogs::guideHand(s), nullptr);
    EXPECT_FALSE(mask()->isVisible());
    EXPECT_TRUE(freeBox->isVisible());
    EXPECT_NE(Dialogs::backgroundIndex(s), backgroundBefore);
    eng::Node* reminder = named("guide-reminder");
    ASSERT_NE(reminder, nullptr);

    // The reminder goes with a tap; under it the first-play box waits.
    tapNode(reminder);
    EXPECT_EQ(findNamed(&s, "guide-reminder"), nullptr);
    EXPECT_EQ(s.getChildByTag(GameScene::kFreeCoinBoxTag), freeBox);
    tapNode(freeBox);
    EXPECT_EQ(Access::money(s), 1528);

    // When the wave has passed, play resumes and the guide is over: shots cost again.
    advance(5.1f);
    EXPECT_EQ(Access::guideStep(s), 7);
    EXPECT_FALSE(Access::isBusy(s));
    const int money = Access::money(s);
    tap({400, 300});
    EXPECT_EQ(Access::money(s), money - 2);

    restart();
    EXPECT_EQ(Access::guideStep(*scene), 7);
    EXPECT_EQ(Dialogs::guideShade(*scene), nullptr);
}

TEST_F(GuideTest, LeavingInTheMiddleNeverShowsTheGuideAgain) {
    start();
    advance(2.6f);
    ASSERT_EQ(Access::guideStep(*scene), 2);
    restart();
    EXPECT_EQ(Access::guideStep(*scene), 7);
    EXPECT_EQ(Dialogs::guideShade(*scene), nullptr);
    EXPECT_EQ(saved::kGuide.get(), saved::kGuideFinished);
    // The first-play box of a second start is not offered again the same day.
    EXPECT_EQ(scene->getChildByTag(GameScene::kFreeCoinBoxTag), nullptr);
}

}  // namespace
}  // namespace play_test

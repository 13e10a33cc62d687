// The "+N" numbers that rise from catches, the free-money box and the chest's
// gift: however many arrive together, none is drawn over another, and together
// they show what the balance gained.

#include "PlayTwoSupport.h"

#include <climits>
#include <string>
#include <vector>

#include "savedkeys/SavedKeys.h"
#include "support/DrawnBoxes.h"

namespace play_test {
namespace {

using testing_support::drawnBox;

class PopUpTest : public PlayTwoTest {
protected:
    void SetUp() override {
        PlayTwoTest::SetUp();
        quietStore();
    }
    // The pop-ups on screen: the scene's number displays.
    std::vector<NumberSprite*> popUps() const {
        std::vector<NumberSprite*> found;
        for (const auto& child : scene->getChildren()) {
            if (auto* n = dynamic_cast<NumberSprite*>(child.get()); n && n->isVisible()) found.push_back(n);
        }
        return found;
    }
    long long shownSum() const {
        long long sum = 0;
        for (NumberSprite* n : popUps()) sum += n->getNumber();
        return sum;
    }
    // No two pop-ups share a pixel.
    void expectApart() const {
        const std::vector<NumberSprite*> all = popUps();
        for (std::size_t i = 0; i < all.size(); ++i) {
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                EXPECT_FALSE(drawnBox(all[i]).intersectsRect(drawnBox(all[j])))
                    << "+" << all[i]->getNumber() << " and +" << all[j]->getNumber() << " overlap";
            }
        }
    }
};

// A bomb on a school of five clownfish paid 5 while the screen read "+11" and "+1+1".
TEST_F(PopUpTest, FishCaughtTogetherShowOneSumOrApartNumbers) {
    struct Case {
        std::string what;
        int kind, fish;
        float spread;  // units between neighbours
        int money;
    };
    const Case cases[] = {
        {"a school of clownfish", 1, 5, 6.f, 50000},
        {"a crowd of mixed neighbours", 4, 6, 25.f, 50000},
        {"a balance one short of its limit", 1, 5, 6.f, INT_MAX - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshInstall();
        quietStore();
        saved::kMoney.set(c.money);
        GameScene& s = start();
        for (int i = 0; i < c.fish; ++i) {
            const float dx = c.spread * static_cast<float>(i - c.fish / 2);
            placeFish(c.kind + (c.spread > 10.f ? i % 3 : 0), {400.f + dx, 240.f + dx / 3});
        }
        const int before = Access::money(s);
        dragItem(1, {400, 240});
        frames(2);
        const long long gained = static_cast<long long>(Access::money(s)) - before;
        ASSERT_GT(gained, 0);
        EXPECT_EQ(shownSum(), gained) << "the numbers add up to what the balance gained";
        // Apart for the whole of their rise, and still adding up as they go.
        for (int frame = 0; frame < 200 && !popUps().empty(); frame += 10) {
            SCOPED_TRACE(frame);
            expectApart();
            frames(10);
        }
    }
}

TEST_F(PopUpTest, CatchesOnARisingNumberJoinIt) {
    GameScene& s = start();
    const int before = Access::money(s);
    // One fish after another at the same spot, a third of a second apart.
    for (int i = 0; i < 6; ++i) {
        s.eatCoin(placeFish(4, {300.f, 200.f}));
        frames(20);
        expectApart();
    }
    EXPECT_EQ(shownSum(), Access::money(s) - before);
}

TEST_F(PopUpTest, FreeMoneyAndTheChestsGiftKeepApartFromCatchNumbers) {
    GameScene& s = start();
    const int before = Access::money(s);
    // Two free-money boxes collected one after the other, with catches under them.
    for (int i = 0; i < 2; ++i) {
        WSprite* box = Access::showFreeCoinBox(s, 500);
        ASSERT_NE(box, nullptr);
        frames(70);
        s.eatCoin(placeFish(4, {410.f, 225.f}));
        tap(worldCentre(box));
        frames(5);
        expectApart();
    }
    // The chest's gift with a catch right under the chest.
    WSprite* chest = Access::treasure(s);
    chest->setUserObject(nullptr);
    s.gift10minutes();
    s.eatCoin(placeFish(4, chest->getPosition() - eng::Vec2(0.f, 30.f)));
    frames(1);
    expectApart();
    EXPECT_EQ(shownSum(), Access::money(s) - before);
}

}  // namespace
}  // namespace play_test

// The HUD's growing numbers at the largest values play can reach: each reads
// as its value (whole, or an honest short form) and stays inside its box.

#include "PlayTwoSupport.h"

#include <climits>
#include <string>

#include "savedkeys/SavedKeys.h"
#include "support/DrawnBoxes.h"

namespace play_test {
namespace {

using testing_support::drawnBox;
using testing_support::liesWithin;
using testing_support::readsAs;
using testing_support::worldBox;

// Sets large values, then compares the HUD numbers drawn for them with the room each one has on
// screen. The first test starts a new scene for every value and hands each number to
// expectReadsAndFits, with a box taken from the node's parent. The second follows the money
// display frame by frame while it counts up, and the third looks for the plus sign on the level-up
// reward. All boxes are in world coordinates, so they can be compared directly.
class NumberFitTest : public PlayTwoTest {
protected:
    void SetUp() override {
        PlayTwoTest::SetUp();
        quietStore();
    }
    static std::string describe(const eng::Rect& r) {
        return "x " + std::to_string(r.getMinX()) + ".." + std::to_string(r.getMaxX()) + ", y " +
               std::to_string(r.getMinY()) + ".." + std::to_string(r.getMaxY());
    }
    static void expectReadsAndFits(NumberSprite* number, long long value, const eng::Rect& box) {
        EXPECT_TRUE(readsAs(number->getShownText(), value)) << "shows " << number->getShownText();
        const eng::Rect drawn = drawnBox(number);
        // A number that drew nothing would fit inside any box, so an empty drawing has to fail by
        // itself.
        EXPECT_GT(drawn.size.width, 0.f);
        EXPECT_TRUE(liesWithin(drawn, box)) << "drawn at " << describe(drawn) << ", box " << describe(box);
        EXPECT_TRUE(liesWithin(drawn, eng::Rect(0, 0, 800, 480))) << "off the screen at " << describe(drawn);
    }
};

TEST_F(NumberFitTest, BalancesItemCountsAndTheLevelFitTheirBoxesAtTheirLargest) {
    // Several neighbours differ by one digit, such as 99 and 100 or 99999 and 100000, where the
    // width jumps. 16777217 is 2^24 + 1, the first whole number a float cannot hold, so a value
    // passed through a float would read 16777216.
    const int values[] = {9, 99, 100, 999, 99999, 100000, 999999, 16777217, 999999999, INT_MAX};
    for (int value : values) {
        SCOPED_TRACE(value);
        freshInstall();
        quietStore();
        saved::kMoney.set(value);
        saved::kCoin.set(value);
        for (int item = 1; item <= 3; ++item) saved::setSuport(item, value);
        // The level has its own ceiling, so larger values are cut to kLevelMax here and the same
        // cut is applied to the expected number below.
        saved::kLevel.set(std::min(value, saved::kLevelMax));
        GameScene& s = start();

        {
            SCOPED_TRACE("money");
            NumberSprite* money = Access::moneyNumber(s);
            // Left of the divider before the refill countdown.
            const eng::Rect box = worldBox(money->getParent());
            // The money may use only the first 152 units of its box. The count-up test uses the
            // same width, so the two must change together.
            const float divider = box.getMinX() + 152.f;
            expectReadsAndFits(money, value,
                               eng::Rect(box.getMinX(), box.getMinY(), divider - box.getMinX(), box.size.height));
            EXPECT_EQ(money->getShownText(), std::to_string(value)) << "the main balance is always shown whole";
        }
        {
            SCOPED_TRACE("pearls");
            NumberSprite* coins = Access::coinNumber(s);
            expectReadsAndFits(coins, value, worldBox(coins->getParent()));
        }
        for (int item = 1; item <= 3; ++item) {
            SCOPED_TRACE("item " + std::to_string(item));
            // Items are numbered from 1 but the nodes are indexed from 0.
            NumberSprite* count = Access::supportItemNodes(s)[size_t(item - 1)].get();
            const eng::Rect bubble = worldBox(count->getParent());
            expectReadsAndFits(count, value, bubble);
        }
        {
            SCOPED_TRACE("level");
            NumberSprite* level = Dialogs::stageNumber(s);
            expectReadsAndFits(level, std::min(value, saved::kLevelMax), worldBox(level->getParent()));
            EXPECT_EQ(level->getShownText(), std::to_string(std::min(value, saved::kLevelMax)));
        }
    }
}

TEST_F(NumberFitTest, AGrowingBalanceStaysInItsBoxWhileItCountsUp) {
    saved::kMoney.set(INT_MAX - 600);
    GameScene& s = start();
    NumberSprite* money = Access::moneyNumber(s);
    const eng::Rect box = worldBox(money->getParent());
    const eng::Rect room(box.getMinX(), box.getMinY(), 152.f, box.size.height);
    // A prize, then the count-up a catch's coin starts when it lands.
    Access::money(s) = INT_MAX;
    // The balance and its display are set separately: the line above changes only the scene's
    // money, and this one starts the display moving.
    money->countTo(INT_MAX);
    for (int frame = 0; frame < 40; ++frame) {
        frames(1);
        ASSERT_TRUE(liesWithin(drawnBox(money), room)) << "frame " << frame;
        // Compared with the number held at this frame, not with the target, because the values on
        // the way up must read correctly too.
        ASSERT_TRUE(readsAs(money->getShownText(), money->getNumber()));
    }
    // The count-up has to be finished within the 40 frames above, and it ends on the whole number,
    // not a short form.
    EXPECT_EQ(money->getShownText(), "2147483647");
}

TEST_F(NumberFitTest, TheLevelUpRewardReadsAsAGain) {
    GameScene& s = start();
    // Leaves the player one point short, so the single point added next completes the level. If a
    // level needed 100, this would set 99.
    Access::exp(s) = Access::expToLevel(s) - 1;
    Access::updateLevel(s, 1);
    eng::Node* banner = nullptr;
    for (WSprite* sprite : spritesShowing("text-quaman.png")) banner = sprite;
    ASSERT_NE(banner, nullptr);
    NumberSprite* reward = nullptr;
    for (const auto& child : banner->getChildren()) {
        if (auto* n = dynamic_cast<NumberSprite*>(child.get())) reward = n;
    }
    ASSERT_NE(reward, nullptr);
    ASSERT_NE(reward->getSignSprite(), nullptr) << "reads \"+3\" like the other gains";
    EXPECT_TRUE(reward->getSignSprite()->isVisible());
    EXPECT_EQ(reward->getNumber(), 3);
}

}  // namespace
}  // namespace play_test

// Purchases reported by the Java side.

#include "PlayTestSupport.h"

#include <climits>
#include <functional>
#include <string>

#include "savedkeys/SavedKeys.h"
#include "toolkit/JavaInbound.h"

namespace play_test {
namespace {

// Feeds purchase results in through java_inbound and checks that the scene's balances and the
// stored ones agree straight after the call, before another frame runs. The first argument picks
// the balance, 0 for money and 1 for coin; the second is the amount. The tests cover paused play,
// running play, special phases such as the guide, and reports that must change nothing or stop at
// INT_MAX.
class PurchaseTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        quietStore();
    }
};

TEST_F(PurchaseTest, WhilePausedTheBalancesAreWrittenAndShownAtOnce) {
    GameScene& s = start();
    backKey();
    java_inbound::deliverPurchaseResult(0, 300);
    // A new store starts with 500 money and 10 coins, so 300 more gives 800 here and 15 more gives
    // 25 below.
    EXPECT_EQ(Access::money(s), 800);
    EXPECT_EQ(saved::kMoney.get(), 800);
    EXPECT_EQ(Access::moneyNumber(s)->getNumber(), 800);
    java_inbound::deliverPurchaseResult(1, 15);
    EXPECT_EQ(saved::kCoin.get(), 25);
    EXPECT_EQ(Access::coinNumber(s)->getNumber(), 25);
}

TEST_F(PurchaseTest, WhilePlayingTheBalanceIsWrittenAtOnceAndTheNextFrameSaves) {
    GameScene& s = start();
    java_inbound::deliverPurchaseResult(1, 15);
    EXPECT_EQ(Access::coin(s), 25);
    EXPECT_EQ(saved::kCoin.get(), 25);
    // Experience is changed in the scene alone, so finding 70 in the store after one frame shows
    // that a whole save ran, not just the write of the paid balance.
    const int exp = Access::exp(s) = 70;
    frames(1);
    EXPECT_EQ(saved::kExp.get(), exp) << "the whole save followed on the next frame";
}

// The periodic save is off in these phases; paid money must not wait for it.
TEST_F(PurchaseTest, APaidTopUpIsOnDiskAtOnceInEveryPhaseOfPlay) {
    struct Phase {
        const char* name;
        std::function<void(GameScene&)> enter;
    };
    const Phase phases[] = {
        {"guide", [](GameScene&) { frames(2); }},
        {"stage end", [](GameScene& s) { Access::isStageDone(s) = true; }},
        {"bonus map",
         [](GameScene& s) {
             Access::isStageDone(s) = true;
             frames(2);  // no fish left outside: the bonus formation comes
             ASSERT_TRUE(Access::isBonusMap(s));
         }},
        {"map change",
         [](GameScene& s) {
             Access::background(s)->setPercentage(40.f);
             frames(2);
         }},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        freshInstall();
        if (std::string(phase.name) != "guide") quietStore();
        GameScene& s = start();
        phase.enter(s);
        ASSERT_FALSE(Access::isBusy(s));
        java_inbound::deliverPurchaseResult(0, 1500);
        java_inbound::deliverPurchaseResult(1, 40);
        // Compared with the scene rather than with fixed sums, so a phase may change the balances
        // itself; the lower bounds below still show that the purchase arrived.
        EXPECT_EQ(saved::kMoney.get(), Access::money(s));
        EXPECT_EQ(saved::kCoin.get(), Access::coin(s));
        EXPECT_GE(Access::money(s), 1500);
        EXPECT_GE(Access::coin(s), 40);
    }
}

TEST_F(PurchaseTest, HostileReportsNeitherTakeAwayNorOverflow) {
    GameScene& s = start();
    backKey();
    java_inbound::deliverPurchaseResult(0, -500);
    EXPECT_EQ(Access::money(s), 500);
    java_inbound::deliverPurchaseResult(2, 1000);
    EXPECT_EQ(Access::money(s), 500);
    EXPECT_EQ(Access::coin(s), 10);
    // 500 + INT_MAX does not fit in an int, so the sum must stop at INT_MAX, and the further 5
    // must leave it there.
    java_inbound::deliverPurchaseResult(0, INT_MAX);
    EXPECT_EQ(Access::money(s), INT_MAX);
    java_inbound::deliverPurchaseResult(0, 5);
    EXPECT_EQ(Access::money(s), INT_MAX);
}

}  // namespace
}  // namespace play_test

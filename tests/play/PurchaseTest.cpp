// Purchases reported by the Java side.

#include "PlayTestSupport.h"

#include <climits>

#include "app/SavedKeys.h"
#include "toolkit/JavaInbound.h"

namespace play_test {
namespace {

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
    EXPECT_EQ(Access::money(s), 800);
    EXPECT_EQ(saved::kMoney.get(), 800);
    EXPECT_EQ(Access::moneyNumber(s)->getNumber(), 800);
    java_inbound::deliverPurchaseResult(1, 15);
    EXPECT_EQ(saved::kCoin.get(), 25);
    EXPECT_EQ(Access::coinNumber(s)->getNumber(), 25);
}

TEST_F(PurchaseTest, WhilePlayingTheNextFrameSaves) {
    GameScene& s = start();
    java_inbound::deliverPurchaseResult(1, 15);
    EXPECT_EQ(Access::coin(s), 25);
    EXPECT_EQ(saved::kCoin.get(), 10);
    frames(1);
    EXPECT_EQ(saved::kCoin.get(), 25);
}

TEST_F(PurchaseTest, HostileReportsNeitherTakeAwayNorOverflow) {
    GameScene& s = start();
    backKey();
    java_inbound::deliverPurchaseResult(0, -500);
    EXPECT_EQ(Access::money(s), 500);
    java_inbound::deliverPurchaseResult(2, 1000);
    EXPECT_EQ(Access::money(s), 500);
    EXPECT_EQ(Access::coin(s), 10);
    java_inbound::deliverPurchaseResult(0, INT_MAX);
    EXPECT_EQ(Access::money(s), INT_MAX);
    java_inbound::deliverPurchaseResult(0, 5);
    EXPECT_EQ(Access::money(s), INT_MAX);
}

}  // namespace
}  // namespace play_test

// The top-up dialog: six packages forwarded to the Java side, and the
// crediting of what it reports back.

#include "PlayTwoSupport.h"

#include <algorithm>

#include "engine/Audio.h"
#include "savedkeys/SavedKeys.h"
#include "support/TestSupport.h"
#include "toolkit/DesktopJavaBackend.h"
#include "toolkit/JavaInbound.h"
#include "toolkit/NameFormat.h"
#include "toolkit/WHelperAndroid.h"

namespace play_test {
namespace {

class TopUpTest : public PlayTwoTest {
protected:
    void SetUp() override {
        PlayTwoTest::SetUp();
        quietStore();
    }
    GameScene& openTopUpFromShop() {
        GameScene& s = start();
        tapNode(named("shop-button"));
        tapNode(named("shop-topup"));
        EXPECT_TRUE(Dialogs::topUpBox(s)->isVisible());
        return s;
    }
    static int countCalls(const std::string& call) {
        const auto& calls = RecordingJava::calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

TEST_F(TopUpTest, EachPackageAsksForItsKindAndPriceLevel) {
    GameScene& s = openTopUpFromShop();
    EXPECT_TRUE(Access::isBusy(s));
    const char* expected[] = {"showTopUp(0, 1)", "showTopUp(1, 1)", "showTopUp(0, 2)",
                              "showTopUp(1, 2)", "showTopUp(0, 3)", "showTopUp(1, 3)"};
    const eng::Size box = Dialogs::topUpBox(s)->getContentSize();
    for (int pack = 0; pack < 6; ++pack) {
        SCOPED_TRACE(pack);
        eng::Node* button = named(formatName("topup-package%d", pack));
        ASSERT_NE(button, nullptr);
        // Inside the dialog, and everything written on it inside the button.
        const eng::Rect r = button->getBoundingBox();
        EXPECT_GE(r.getMinX(), 0.f);
        EXPECT_LE(r.getMaxX(), box.width);
        EXPECT_GE(r.getMinY(), 0.f);
        EXPECT_LE(r.getMaxY(), box.height);
        for (const auto& piece : button->getChildren()) {
            const eng::Rect p = piece->getBoundingBox();
            EXPECT_GE(p.getMinX(), 0.f);
            EXPECT_LE(p.getMaxX(), button->getContentSize().width);
        }

        eng::Audio::instance().clearHistory();
        tapNode(button);
        EXPECT_EQ(countCalls(expected[pack]), 1);
        EXPECT_EQ(eng::Audio::instance().history().back(), "effect sound-enter.wav");
        EXPECT_TRUE(Dialogs::topUpBox(s)->isVisible());
    }
    // Without a report nothing was credited.
    EXPECT_EQ(Access::money(s), 500);
    EXPECT_EQ(Access::coin(s), 10);

    // Back closes the top-up first, then the shop.
    backKey();
    EXPECT_FALSE(Dialogs::topUpBox(s)->isVisible());
    EXPECT_TRUE(Dialogs::shopBox(s)->isVisible());
    EXPECT_TRUE(Access::isBusy(s));
    backKey();
    EXPECT_FALSE(Dialogs::shopBox(s)->isVisible());
    EXPECT_FALSE(Access::isBusy(s));
}

TEST_F(TopUpTest, AReportWhileTheDialogIsOpenIsStoredAndShownAtOnceInTheShopToo) {
    GameScene& s = openTopUpFromShop();
    java_inbound::deliverPurchaseResult(0, 300);
    EXPECT_EQ(Access::money(s), 800);
    EXPECT_EQ(saved::kMoney.get(), 800);
    EXPECT_EQ(saved::kCoin.get(), 10);
    EXPECT_EQ(Access::moneyNumber(s)->getNumber(), 800);
    EXPECT_EQ(Dialogs::shopBalanceLabel(s)->getString(), "800");

    // On the item page the shop shows coins.
    tapNode(named("topup-close"));
    TabButton* tab = Dialogs::shopTabButton(s);
    tap(worldCentre(tab) + eng::Vec2(tab->getContentSize().width / 4, 0));
    ASSERT_EQ(Dialogs::shopTab(s), 1);
    java_inbound::deliverPurchaseResult(1, 15);
    EXPECT_EQ(saved::kCoin.get(), 25);
    EXPECT_EQ(Access::coinNumber(s)->getNumber(), 25);
    EXPECT_EQ(Dialogs::shopBalanceLabel(s)->getString(), "25");
}

TEST_F(TopUpTest, TheSandboxStoreCreditsOnTheNextFramePausedOrPlaying) {
    testing_support::LogCapture log;
    WHelperAndroid::getInstance()->setBackend(std::make_unique<DesktopJavaBackend>(true));
    GameScene& s = openTopUpFromShop();
    // As the application does at start: reports reach the scene at the start of a frame.
    java_inbound::installFrameDrain();

    // Paused: 40 coins (package 3), stored and shown as soon as the report arrives.
    tapNode(named("topup-package3"));
    EXPECT_TRUE(log.contains("java call: showTopUp(1, 2)"));
    EXPECT_EQ(Access::coin(s), 10);
    frames(2);
    EXPECT_EQ(Access::coin(s), 50);
    EXPECT_EQ(saved::kCoin.get(), 50);
    EXPECT_EQ(Access::coinNumber(s)->getNumber(), 50);

    // Playing: the dialogs are shut before 1500 money (package 4) arrives; the next frame saves.
    tapNode(named("topup-package4"));
    tapNode(named("topup-close"));
    tapNode(named("shop-close"));
    ASSERT_FALSE(Access::isBusy(s));
    const int moneyBefore = Access::money(s);
    frames(2);
    EXPECT_EQ(Access::money(s), moneyBefore + 1500);
    EXPECT_EQ(saved::kMoney.get(), moneyBefore + 1500);
    EXPECT_EQ(Access::moneyNumber(s)->getNumber(), moneyBefore + 1500);
}

}  // namespace
}  // namespace play_test

// The shop: cannon upgrades and unlocks for money, goods for coins.

#include "CatalogueTexts.h"
#include "PlayTwoSupport.h"

#include <algorithm>

#include "savedkeys/SavedKeys.h"
#include "toolkit/NameFormat.h"

namespace play_test {
namespace {

// Drives the shop through simulated taps and compares its captions, locks, balances and saved
// values with expected prices. A test first writes the saved money, coins, levels or quest it
// needs, then starts the scene, usually through openShop(), and works the shop with the page and
// row helpers. Once the scene runs it keeps its own balance, so later changes go through
// Access::money(s) instead of the saved keys. Results are read both from the scene and from the
// saved keys, which shows that a purchase reaches both. Rows are numbered from 1 in taps and saved
// levels but from 0 in the node and count arrays.
class ShopTest : public PlayTwoTest {
protected:
    void SetUp() override {
        PlayTwoTest::SetUp();
        quietStore();
    }
    // Starts the scene itself, so saved values must be set before this call. The helpers below
    // that read *scene need it to have run.
    GameScene& openShop() {
        GameScene& s = start();
        tapNode(named("shop-button"));
        EXPECT_TRUE(Dialogs::shopBox(s)->isVisible());
        return s;
    }
    // The right half of the tab switch is the item page, the left half the cannons.
    void showPage(int page) {
        TabButton* tab = Dialogs::shopTabButton(*scene);
        // Half of one half: a quarter of the width from the centre lands in the middle of the
        // chosen side. With a width of 200, page 1 is tapped 50 to the right and page 0 50 to the
        // left.
        const float quarter = tab->getContentSize().width / 4;
        tap(worldCentre(tab) + eng::Vec2(page == 1 ? quarter : -quarter, 0));
    }
    void tapCannon(int n) { tapNode(named(formatName("shop-cannon%d", n))); }
    void tapGood(int n) { tapNode(named(formatName("shop-good%d", n))); }
    // A null label turns into a readable mismatch instead of a crash.
    static std::string text(eng::Label* label) { return label ? label->getString() : "<none>"; }
    // n counts from 1, hence the n - 1. It tests whether a lock node exists in the row, not
    // whether it is visible.
    bool rowHasLock(int n) { return findNamed(Dialogs::shopNodes(*scene)[n - 1].get(), "lock") != nullptr; }
};

TEST_F(ShopTest, AFreshInstallShowsThePricesLocksAndLimits) {
    GameScene& s = openShop();
    EXPECT_TRUE(Access::isBusy(s));
    EXPECT_TRUE(Dialogs::shopGunPage(s)->isVisible());
    EXPECT_FALSE(Dialogs::shopItemPage(s)->isVisible());
    EXPECT_EQ(text(Dialogs::shopMoneyLabel(s)), catalogueText("label-money-shop"));
    EXPECT_EQ(text(Dialogs::shopBalanceLabel(s)), "500");

    EXPECT_EQ(Dialogs::shopItem(s), 1);
    EXPECT_EQ(text(Dialogs::damageLevelLabel(s)), catalogueText("str-dame", {1}));
    EXPECT_EQ(text(Dialogs::speedLevelLabel(s)), catalogueText("str-speed", {1}));
    // Cannon 1 has base price 150 and both levels at 1, so the next level costs (1 + 1) x 150 =
    // 300.
    EXPECT_EQ(text(Dialogs::damagePriceLabel(s)), catalogueText("str-upgrade", {300}));
    EXPECT_EQ(text(Dialogs::speedPriceLabel(s)), catalogueText("str-upgrade", {300}));

    // Owned cannons: each level costs (level + 1) x the cannon's base price.
    const int base[] = {0, 150, 300, 450, 600, 750, 900, 1050};
    // Slot 0 of base is a filler so that n indexes it directly. Cannon 3 at level 1 gives 2 x 450
    // = 900.
    for (int n = 1; n <= 7; ++n) {
        tapCannon(n);
        EXPECT_EQ(Dialogs::shopItem(s), n);
        EXPECT_EQ(Dialogs::shopGun(s)->getType(), n);
        EXPECT_EQ(text(Dialogs::damagePriceLabel(s)), catalogueText("str-upgrade", {2 * base[n]}));
        EXPECT_TRUE(named("shop-damage")->isVisible());
        EXPECT_FALSE(rowHasLock(n));
    }

    // Cannon 8 is the next to unlock: only the unlock button, at twice its base price.
    tapCannon(8);
    EXPECT_EQ(Dialogs::shopItem(s), 8);
    // The speed button doubles as the unlock button, so its price label carries the unlock caption
    // while the damage button is hidden.
    EXPECT_EQ(text(Dialogs::speedPriceLabel(s)), catalogueText("str-unlock", {2400}));
    EXPECT_FALSE(named("shop-damage")->isVisible());
    EXPECT_FALSE(Dialogs::damageLevelLabel(s)->isVisible());
    EXPECT_TRUE(rowHasLock(8));
    // Index 8 is cannon 9's row. Its picture changes from (1) to (2) once cannon 8 is unlocked and
    // 9 becomes the next in line.
    EXPECT_EQ(Dialogs::shopNodes(s)[8]->getimageNameNow(), "gun-shop9 (1).png");

    // Cannon 9 cannot be chosen yet.
    const eng::Vec2 frameAt = Dialogs::shopGunFrame(s)->getPosition();
    tapCannon(9);
    EXPECT_EQ(Dialogs::shopItem(s), 8);
    EXPECT_EQ(Dialogs::shopGunFrame(s)->getPosition(), frameAt);
    EXPECT_EQ(text(Dialogs::speedPriceLabel(s)), catalogueText("str-unlock", {2400}));

    // Back closes the shop, which resumes play.
    backKey();
    EXPECT_FALSE(Dialogs::shopBox(s)->isVisible());
    EXPECT_FALSE(Access::isBusy(s));
    // The shop uses up the back key, so the same press must not open the pause box as well.
    EXPECT_FALSE(Access::pauseBox(s)->isVisible());
}

TEST_F(ShopTest, PriceIconsAndCaptionsStayInsideTheirButtons) {
    openShop();
    showPage(1);
    for (const char* name : {"shop-buy", "shop-damage", "shop-speed"}) {
        SCOPED_TRACE(name);
        eng::Node* button = named(name);
        const eng::Size size = button->getContentSize();
        // The button's left end is a half circle inside a 3-unit outline.
        const eng::Vec2 capCentre(size.height / 2, size.height / 2);
        // For a button 40 high the cap centre is (20, 20) and the usable radius 20 - 3 = 17.
        const float capRadius = size.height / 2 - 3.f;
        int icons = 0, captions = 0;
        for (const auto& child : button->getChildren()) {
            const eng::Rect r = child->getBoundingBox();
            if (dynamic_cast<eng::Label*>(child.get())) {
                ++captions;
                EXPECT_LE(r.getMaxX(), size.width - 3.f) << "the caption runs past the right end";
                EXPECT_GE(r.getMinX(), capCentre.x) << "the caption starts on the rounded end";
                continue;
            }
            ++icons;
            const eng::Vec2 centre(r.getMidX(), r.getMidY());
            // The icon is treated as a circle as wide as its shorter side. With a cap radius of
            // 17, a 30 x 24 icon sitting 2 units off the cap centre reaches 2 + 12 = 14, which
            // fits; the extra 0.5 absorbs rounding.
            EXPECT_LE(centre.distance(capCentre) + std::min(r.size.width, r.size.height) / 2, capRadius + 0.5f)
                << "the icon sticks out of the button's rounded end";
        }
        // Without these counts a button that had lost its icon or caption would pass, as the loop
        // would have nothing to measure.
        EXPECT_EQ(icons, 1);
        EXPECT_EQ(captions, 1);
    }
}

TEST_F(ShopTest, Unlocking8Costs2400AndMovesTheLockToCannon9) {
    // Exactly the unlock price, so the purchase must succeed with nothing to spare and leave 0.
    saved::kMoney.set(2400);
    // Quest 7 counts spending.
    saved::kIndexQuest.set(8);
    GameScene& s = openShop();
    tapCannon(8);
    tapNode(named("shop-speed"));
    EXPECT_EQ(Access::money(s), 0);
    EXPECT_EQ(saved::kMoney.get(), 0);
    EXPECT_EQ(Access::unlockedGun(s), 8);
    EXPECT_EQ(saved::kUnlockGun.get(), 8);
    EXPECT_EQ(saved::getSpeedGunLevel(8), 1);
    EXPECT_EQ(Access::moneyNumber(s)->getNumber(), 0);
    EXPECT_EQ(Dialogs::currentTask(s)->getArrayTask()[1].getCurrentQuantity(), 2400);

    EXPECT_FALSE(rowHasLock(8));
    EXPECT_TRUE(rowHasLock(9));
    EXPECT_EQ(Dialogs::shopNodes(s)[8]->getimageNameNow(), "gun-shop9 (2).png");
    // The same figure as the unlock, but now an upgrade price: (1 + 1) x 1200.
    EXPECT_EQ(text(Dialogs::speedPriceLabel(s)), catalogueText("str-upgrade", {2400}));
    EXPECT_TRUE(named("shop-damage")->isVisible());
    tapCannon(9);
    EXPECT_EQ(Dialogs::shopItem(s), 9);
    EXPECT_EQ(text(Dialogs::speedPriceLabel(s)), catalogueText("str-unlock", {6000}));

    // Short of money the top-up dialog opens over the shop and nothing is bought.
    tapNode(named("shop-speed"));
    EXPECT_TRUE(Dialogs::topUpBox(s)->isVisible());
    EXPECT_EQ(Access::unlockedGun(s), 8);
}

TEST_F(ShopTest, LevelsStopAtTheirLimits) {
    // Damage starts one step below its limit of 20, while speed is already at its limit of 10.
    saved::setDameGunLevel(3, 19);
    saved::setSpeedGunLevel(3, 10);
    saved::kMoney.set(9000);
    GameScene& s = openShop();
    tapCannon(3);
    // (19 + 1) x 450 = 9000, the whole balance.
    EXPECT_EQ(text(Dialogs::damagePriceLabel(s)), catalogueText("str-upgrade", {9000}));
    tapNode(named("shop-damage"));
    EXPECT_EQ(Access::money(s), 0);
    EXPECT_EQ(saved::getDameGunLevel(3), 20);
    EXPECT_EQ(text(Dialogs::damageLevelLabel(s)), catalogueText("str-dame", {20}));

    // At the limit: with the money nothing happens, without it the top-up dialog opens.
    Access::money(s) = 100000;
    tapNode(named("shop-damage"));
    tapNode(named("shop-speed"));
    EXPECT_EQ(Access::money(s), 100000);
    EXPECT_EQ(saved::getDameGunLevel(3), 20);
    EXPECT_EQ(saved::getSpeedGunLevel(3), 10);
    EXPECT_FALSE(Dialogs::topUpBox(s)->isVisible());
    // Less than the 9450 that a level after 20 would cost by the formula. The dialog opening here
    // shows that a short balance wins over the limit.
    Access::money(s) = 100;
    tapNode(named("shop-damage"));
    EXPECT_TRUE(Dialogs::topUpBox(s)->isVisible());
    EXPECT_EQ(Access::money(s), 100);
}

TEST_F(ShopTest, TheCannonInUseShootsWithItsNewLevelAtOnce) {
    saved::kMoney.set(1000);
    GameScene& s = openShop();
    tapNode(named("shop-damage"));
    tapNode(named("shop-speed"));
    // Two upgrades of cannon 1 at 300 each: 1000 - 600 = 400.
    EXPECT_EQ(Access::money(s), 400);
    EXPECT_EQ(Access::gunDamageLevel(s), 2);
    EXPECT_EQ(Dialogs::gunSpeedLevel(s), 2);
    // Another cannon's upgrade leaves the one in use as it was.
    tapCannon(2);
    // Cannon 2 asks 2 x 300 = 600, more than the 400 left, so the balance is topped up first.
    Access::money(s) = 1000;
    tapNode(named("shop-damage"));
    EXPECT_EQ(saved::getDameGunLevel(2), 2);
    EXPECT_EQ(Access::gunDamageLevel(s), 2);
    EXPECT_EQ(Access::currentGun(s), 1);
}

TEST_F(ShopTest, BuyingTheRefillGoodThreeTimesRaisesTheThresholdTo275) {
    saved::kCoin.set(40);
    GameScene& s = openShop();
    showPage(1);
    EXPECT_TRUE(Dialogs::shopItemPage(s)->isVisible());
    EXPECT_FALSE(Dialogs::shopGunPage(s)->isVisible());
    EXPECT_EQ(text(Dialogs::shopMoneyLabel(s)), catalogueText("label-xo-shop"));
    EXPECT_EQ(text(Dialogs::shopBalanceLabel(s)), "40");
    EXPECT_EQ(text(Dialogs::itemPriceLabel(s)), catalogueText("str-buy", {20}));
    EXPECT_EQ(text(Dialogs::itemCountLabel(s)), catalogueText("label-current", {3}));

    tapGood(4);
    EXPECT_EQ(text(Dialogs::itemPriceLabel(s)), catalogueText("str-buy", {10}));
    // The caption pairs the present threshold with the one after the next purchase. Each purchase
    // adds 25, so three go 200, 225, 250, 275.
    EXPECT_EQ(text(Dialogs::itemCountLabel(s)), catalogueText("label-next", {200, 225}));
    for (int i = 0; i < 3; ++i) tapNode(named("shop-buy"));
    // Three purchases at 10 coins: 40 - 30 = 10.
    EXPECT_EQ(Access::coin(s), 10);
    EXPECT_EQ(saved::kCoin.get(), 10);
    // Index 3 here and number 4 in the saved key are the same good.
    EXPECT_EQ(Access::supportCounts(s)[3], 3);
    EXPECT_EQ(saved::getSuport(4), 3);
    EXPECT_EQ(Access::moneyReborn(s), 275);
    EXPECT_EQ(saved::kMoneyReborn.get(), 275);
    EXPECT_EQ(text(Dialogs::itemCountLabel(s)), catalogueText("label-next", {275, 300}));
    EXPECT_EQ(text(Dialogs::shopBalanceLabel(s)), "10");
    EXPECT_EQ(Access::coinNumber(s)->getNumber(), 10);
}

TEST_F(ShopTest, TooFewCoinsOpenTheTopUpOverThePausedShop) {
    saved::kCoin.set(7);
    GameScene& s = openShop();
    showPage(1);
    tapGood(2);
    tapNode(named("shop-buy"));
    EXPECT_TRUE(Dialogs::topUpBox(s)->isVisible());
    EXPECT_EQ(Access::coin(s), 7);
    EXPECT_EQ(Access::supportCounts(s)[1], 3);

    tapNode(named("topup-close"));
    EXPECT_FALSE(Dialogs::topUpBox(s)->isVisible());
    EXPECT_TRUE(Dialogs::shopBox(s)->isVisible());
    // Closing the top-up returns to the shop, so play must stay paused until the shop is closed
    // too.
    EXPECT_TRUE(Access::isBusy(s));
    tapNode(named("shop-close"));
    EXPECT_FALSE(Dialogs::shopBox(s)->isVisible());
    EXPECT_FALSE(Access::isBusy(s));
}

TEST_F(ShopTest, EachPageKeepsItsOwnChosenRow) {
    // Quest 7 counts spending.
    saved::kIndexQuest.set(8);
    GameScene& s = openShop();
    tapCannon(5);
    showPage(1);
    // The item page starts on its own first row, although cannon 5 was chosen on the other page.
    EXPECT_EQ(Dialogs::shopItem(s), 1);
    tapGood(3);
    tapNode(named("shop-buy"));
    EXPECT_EQ(Access::supportCounts(s)[2], 4);
    EXPECT_EQ(Access::coin(s), 2);
    EXPECT_EQ(text(Dialogs::itemCountLabel(s)), catalogueText("label-current", {4}));
    // Coins count towards the spending target as money does: the 8 paid here take the balance from
    // 10 to 2.
    EXPECT_EQ(Dialogs::currentTask(s)->getArrayTask()[1].getCurrentQuantity(), 8);

    showPage(0);
    EXPECT_EQ(Dialogs::shopItem(s), 5);
    // Cannon 5 asks 2 x 750 = 1500 against a balance of 500, so the tap below must open the top-up
    // and leave the level at 1.
    EXPECT_EQ(text(Dialogs::damagePriceLabel(s)), catalogueText("str-upgrade", {1500}));
    EXPECT_EQ(text(Dialogs::shopBalanceLabel(s)), "500");
    tapNode(named("shop-damage"));
    EXPECT_EQ(saved::getDameGunLevel(5), 1);
    EXPECT_TRUE(Dialogs::topUpBox(s)->isVisible());
}

TEST_F(ShopTest, TheHomeScenesRequestOpensTheShopOnlyAfterTheGuide) {
    // A guide that is about to run (key 0) keeps the shop shut.
    for (int guide : {7, 0}) {
        SCOPED_TRACE(guide);
        // Each pass needs its own clean save, and the keys must be set after the reset and before
        // start(), which acts on them.
        freshInstall();
        quietStore();
        saved::kGuide.set(guide);
        saved::kShop.set(true);
        GameScene& s = start();
        EXPECT_EQ(Dialogs::shopBox(s)->isVisible(), guide == 7);
        // The request is used up even when the guide keeps the shop shut, so it cannot open the
        // shop at a later start.
        EXPECT_FALSE(saved::kShop.get());
        // The sea goes on behind a shop opened this way.
        EXPECT_EQ(Access::isBusy(s), false);
        EXPECT_FALSE(Dialogs::topUpBox(s)->isVisible());
        EXPECT_FALSE(Dialogs::questBox(s)->isVisible());
    }
}

// A cannon at 20/20 showed "3150 Upgrade", which looked buyable.
TEST_F(ShopTest, ALevelAtItsTopSaysSoInsteadOfAPrice) {
    struct Case {
        int damage, speed;
        bool damageTop, speedTop;
    };
    // Both at the top, both one step below it, then one of each, so that each button is shown to
    // follow its own level.
    const Case cases[] = {{20, 10, true, true}, {19, 9, false, false}, {20, 3, true, false}, {1, 10, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.damage) + "/" + std::to_string(c.speed));
        freshInstall();
        quietStore();
        // Enough for the prices tested here, so a missing price can only come from the limit and
        // not from a short balance.
        saved::kMoney.set(100000);
        saved::setDameGunLevel(3, c.damage);
        saved::setSpeedGunLevel(3, c.speed);
        GameScene& s = openShop();
        tapCannon(3);
        const std::pair<eng::Label*, std::pair<int, bool>> buttons[] = {
            {Dialogs::damagePriceLabel(s), {c.damage, c.damageTop}},
            {Dialogs::speedPriceLabel(s), {c.speed, c.speedTop}}};
        for (const auto& [label, state] : buttons) {
            const auto [level, top] = state;
            // Below the top the price is still expected: damage 19 gives 20 x 450 = 9000 and speed
            // 3 gives 4 x 450 = 1800.
            EXPECT_EQ(text(label),
                      top ? catalogueText("str-top-level") : catalogueText("str-upgrade", {(level + 1) * 450}));
            eng::Node* button = label->getParent();
            EXPECT_EQ(button->getColor() == eng::Color3B::WHITE, !top) << "dimmed at the top";
            for (const auto& child : button->getChildren()) {
                if (child.get() != label) {
                    EXPECT_EQ(child->isVisible(), !top) << "the coin of a price";
                }
            }
        }
        // Tapping a top-level button still buys nothing.
        const int before = Access::money(s);
        tapNode(named("shop-damage"));
        // Below the top this tap is an ordinary purchase that does spend money, so the balance is
        // compared only for a damage level at its limit.
        if (c.damageTop) {
            EXPECT_EQ(Access::money(s), before);
        }
    }
}

}  // namespace
}  // namespace play_test

// The shop dialog: the cannon page (damage and speed upgrades, the unlock of
// the next cannon, all for money) and the item page (the three support items
// and the refill threshold good, for coins). Every purchase is stored at once
// and counts toward a spending quest; a short balance opens the top-up dialog.

#include <array>
#include <string>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "play/CatalogueText.h"
#include "play/GameScene.h"
#include "play/MoneyLedger.h"
#include "savedkeys/SavedKeys.h"
#include "toolkit/NameFormat.h"
#include "toolkit/SafeMoney.h"

namespace {

constexpr int kCannons = 9;
constexpr int kGoods = 4;
// Money; index 0 unused so that cannon n reads entry n.
constexpr std::array<int, kCannons + 1> kCannonBasePrice{0, 150, 300, 450, 600, 750, 900, 1050, 1200, 3000};
// Coins; index 0 unused.
constexpr std::array<int, kGoods + 1> kItemPrice{0, 20, 8, 8, 10};
// Highest level that can be bought. buyCannonLevel refuses a level past these limits, and
// fillCannonLabels shows an owned cannon at its limit as topped out.
constexpr int kDamageLimit = saved::kDamageLevelMax;
constexpr int kSpeedLimit = saved::kSpeedLevelMax;
constexpr eng::Color3B kTopLevelTint{150, 150, 150};
// Cannons usable on a fresh install; 8 and 9 are unlocked in turn.
constexpr int kStartCannons = 7;
// The refill threshold good: the threshold is 200 plus 25 for each one owned.
constexpr int kRefillGood = 4;
constexpr int kRefillBase = 200;
constexpr int kRefillStep = 25;

constexpr const char* kFont = "font-normal.fnt";
constexpr float kCaptionScale = 11.f / 18.f;
constexpr float kLevelScale = 5.f / 9.f;

// Builds a bitmap-font label for the shop. The anchor decides which way the text grows when its
// string is replaced later: (0, 0.5) keeps the left edge fixed, (0.5, 1) keeps the top centre
// fixed.
eng::Label* shopLabel(const std::string& text, float scale, eng::Vec2 anchor, bool black) {
    eng::Label* label = eng::Label::createWithBMFont(kFont, text);
    label->setScale(scale);
    label->setAnchorPoint(anchor);
    if (black) label->setColor(eng::Color3B::BLACK);
    return label;
}

// The row picture of cannon n; cannon 9 has a locked and an unlocked look.
std::string cannonRowFrame(int cannon, int unlockedGun) {
    // The second look appears at unlockedGun 8, when cannon 9 becomes the next to unlock and
    // chooseItem starts to accept it. At 7 it still has the first look.
    if (cannon == kCannons) return unlockedGun > kStartCannons ? "gun-shop9 (2).png" : "gun-shop9 (1).png";
    return formatName("gun-shop%d.png", cannon);
}

// (level + 1) x base price, which a damaged stored level may push past the int range.
long long levelPrice(int level, int cannon) { return (static_cast<long long>(level) + 1) * kCannonBasePrice[cannon]; }

}  // namespace

// Builds the whole dialog once, in an order that matters. shopTab tells chooseItem which page a
// row belongs to, so it is 0 while the cannon page is built and 1 for the item page. The closing
// changeTab needs both pages, the balance widgets and the cannon rows to exist.
void GameScene::createBoxShop() {
    const eng::Size win = winSize();
    shopTab = 0;
    shopBox = WSprite::create("box-shop.png");
    shopBox->registerTouch();
    addChild(shopBox.get(), kDialogZ);
    shopBox->setBindingRect(false);
    shopBox->setPosition(win.width / 2, win.height / 2);
    const eng::Size box = shopBox->getContentSize();

    shopTabButton = TabButton::createButton("tab-shop (1).png");
    shopTabButton->setName("shop-tabs");
    const eng::Size tabSize = shopTabButton->getContentSize();
    shopTabButton->setPosition(tabSize.width / 2 + 40, box.height - tabSize.height / 2);
    shopTabButton->setOnTouch([this](int tab) { changeTab(tab); });
    shopBox->addChild(shopTabButton.get());

    eng::Sprite* infoPanel = frameSprite("layer-info.png");
    infoPanel->setAnchorPoint(eng::Vec2(0.f, 0.f));
    infoPanel->setPosition(box.width / 2, 20);
    shopBox->addChild(infoPanel);
    // The panel is anchored at its lower left corner, so its position and size give this rectangle
    // directly. Both pages sit at (0, 0) in the box, so they can use these coordinates unchanged.
    const eng::Rect info(infoPanel->getPositionX(), infoPanel->getPositionY(), infoPanel->getContentSize().width,
                         infoPanel->getContentSize().height);

    buildShopCannonPage(box, info);

    // The chosen good is filled in once the item page's labels exist.
    shopTab = 1;
    buildShopItemPage(box, info);

    // Leaves one page visible and puts shopTab back to 0 after the item page was built with 1. It
    // also replaces the placeholder balance and draws the lock.
    changeTab(0);

    WButtonSprite* close = WButtonSprite::create("bt-x1.png", "bt-x2.png");
    close->setName("shop-close");
    const eng::Size closeSize = close->getContentSize();
    close->setPosition(box.width - 20 - closeSize.width / 2, box.height - 35 - closeSize.height / 2);
    close->setOnTouchFunc([this] {
        closeBoxShop();
        playSound("sound-enter.wav");
    });
    shopBox->addChild(close);
}

// Builds the cannon page, plus the balance line and top-up button that both tabs share. The labels
// come before the rows, because choosing the first row fills them at once.
void GameScene::buildShopCannonPage(const eng::Size& box, const eng::Rect& info) {
    const float infoCentreX = info.origin.x + info.size.width / 2;

    shopGunPage = eng::Node::create();
    shopGunPage->setPosition(0, 0);
    shopBox->addChild(shopGunPage.get());

    shopGunFrame = frameSprite("stroke-shop-gun.png");
    shopGunPage->addChild(shopGunFrame.get(), 1);

    shopGun = Gun::createGun("b-gun%d.png", "gun%d.png", 1);
    shopGun->setPosition(infoCentreX, info.origin.y + info.size.height * 3 / 4);
    shopGun->setRotation(-45.f);
    shopGunPage->addChild(shopGun.get());

    // This label, the currency icon, the balance and the top-up button hang on the box, not on the
    // cannon page, so they stay visible on both tabs. changeTab swaps their text and pictures.
    shopMoneyLabel = shopLabel(getText("label-money-shop"), kCaptionScale, eng::Vec2(0.f, 0.5f), false);
    shopMoneyLabel->setPosition(50, 105);
    shopBox->addChild(shopMoneyLabel.get());

    shopCurrencyIcon = frameSprite("xu2.png");
    shopCurrencyIcon->setPosition(60, 60);
    shopBox->addChild(shopCurrencyIcon.get());

    shopBalanceLabel = shopLabel("10000", kCaptionScale, eng::Vec2(0.f, 0.5f), false);
    shopBalanceLabel->setPosition(shopCurrencyIcon->getContentSize().width / 2 + 60 + 10, 60);
    shopBox->addChild(shopBalanceLabel.get());

    shopTopUpButton = WSprite::create("bt-topup-coin.png");
    shopTopUpButton->setName("shop-topup");
    shopTopUpButton->setPosition(box.width / 2 - 10 - shopTopUpButton->getContentSize().width / 2, 60);
    shopTopUpButton->registerTouch();
    shopTopUpButton->setOnTouchFunc([this] { showBoxTopUp(); });
    shopBox->addChild(shopTopUpButton.get());

    // Damage and speed buttons, each with its price, a small coin and the level above it.
    auto levelButton = [&](const char* name, float y, int kind, eng::RefPtr<eng::Label>& priceLabel,
                           eng::RefPtr<eng::Label>& levelLabel, const char* levelPlaceholder) {
        WButtonSprite* button = WButtonSprite::create("bt-lenght-gun1.png", "bt-lenght-gun2.png");
        button->setName(name);
        const eng::Size size = button->getContentSize();
        // A negative y asks for the default place, with the button's top edge at half the info
        // panel's height. Any other y is used as it is, such as 70 for the speed button.
        button->setPosition(infoCentreX, y < 0 ? info.origin.y + info.size.height / 2 - size.height / 2 : y);
        // The tap handler outlives this function, so it takes kind by value. Capturing by
        // reference, as the surrounding lambda does, would leave it dangling.
        button->setOnTouchFunc([this, kind] {
            payItem(kind);
            playSound("sound-enter.wav");
        });
        shopGunPage->addChild(button);

        priceLabel = shopLabel("300 nang cap", 0.5f, eng::Vec2(0.f, 0.5f), true);
        priceLabel->setPosition(40, size.height / 2);
        // The price label must stay a direct child of its button: fillCannonLabels finds the
        // button through getParent and hides the button's other children at the top level.
        // Anything else added to the button is hidden then too.
        button->addChild(priceLabel.get());

        eng::Sprite* smallCoin = frameSprite("xu1.png");
        smallCoin->setScale(0.6f);
        // Centred in the button's rounded left end, clear of its outline.
        smallCoin->setPosition(size.height / 2, priceLabel->getPositionY() - 3);
        button->addChild(smallCoin);

        levelLabel = shopLabel(levelPlaceholder, kLevelScale, eng::Vec2(0.f, 0.f), true);
        levelLabel->setPosition(button->getPositionX() - size.width / 2, button->getPositionY() + 20);
        // The level label belongs to the page, not the button, so hiding the button does not hide
        // it. fillCannonLabels switches the damage label separately.
        shopGunPage->addChild(levelLabel.get());
    };
    // The number after y is the kind handed to payItem: 0 buys damage and 1 buys speed, or unlocks
    // the cannon when it is not yet owned.
    levelButton("shop-damage", -1.f, 0, damagePriceLabel, damageLevelLabel, "Suc : 1/20");
    levelButton("shop-speed", 70.f, 1, speedPriceLabel, speedLevelLabel, "Toc Do : 1/20");

    // Rows are kept in cannon order, so index i holds cannon i + 1. changeTab relies on this to
    // choose pictures and place the lock.
    shopNodes.clear();
    for (int i = 0; i < kCannons; ++i) {
        WSprite* row = WSprite::create(cannonRowFrame(i + 1, 0));
        row->setName(formatName("shop-cannon%d", i + 1));
        // chooseItem reads the cannon number back from here, counted from 1 like the price table.
        row->setUserData(i + 1);
        const eng::Size size = row->getContentSize();
        // Three columns, filled left to right and then downwards: cannon 5 has i = 4, so it goes
        // in column 4 % 3 = 1 and row 4 / 3 = 1, the middle of the grid.
        row->setPosition((size.width + 10) * static_cast<float>(i % 3) + 80,
                         box.height - 110 - (size.height + 22) * static_cast<float>(i / 3));
        shopGunPage->addChild(row);
        // The row must already have its position and user data, since choosing it moves the frame
        // there and records its number as this tab's choice.
        if (i == 0) chooseItem(row);
        row->setOnTouchFunc([this, row] { chooseItem(row); });
        row->registerTouch();
        shopNodes.emplace_back(row);
    }
}

// Builds the item page: four goods on the left, and the picture, description, count and buy button
// in the info panel. It must run with shopTab at 1, or the last step would choose a cannon instead
// of a good.
void GameScene::buildShopItemPage(const eng::Size& box, const eng::Rect& info) {
    const float infoCentreX = info.origin.x + info.size.width / 2;

    shopItemPage = eng::Node::create();
    shopItemPage->setPosition(0, 0);
    shopBox->addChild(shopItemPage.get());

    shopItemPicture = frameSprite("mathang (1).png");
    shopItemPicture->setPosition(infoCentreX, info.origin.y + info.size.height * 3 / 4);
    shopItemPage->addChild(shopItemPicture.get());

    shopItemFrame = frameSprite("stroke-item-shop.png");
    shopItemPage->addChild(shopItemFrame.get(), 1);

    // Remembered here and chosen at the end, because fillGoodLabels returns early while the count,
    // description and price labels are missing.
    WSprite* firstRow = nullptr;
    for (int j = 0; j < kGoods; ++j) {
        WSprite* row = WSprite::create(formatName("bt-mathang (%d).png", j + 1));
        row->setName(formatName("shop-good%d", j + 1));
        row->setUserData(j + 1);
        const eng::Size size = row->getContentSize();
        row->setPosition(size.width / 2 + 50, box.height - 100 - (size.height + 5) * static_cast<float>(j));
        shopItemPage->addChild(row);
        if (j == 0) firstRow = row;
        row->setOnTouchFunc([this, row] { chooseItem(row); });
        row->registerTouch();
    }

    WButtonSprite* buy = WButtonSprite::create("bt-length_item1.png", "bt-length_item2.png");
    buy->setName("shop-buy");
    const eng::Size buySize = buy->getContentSize();
    buy->setPosition(infoCentreX, 90);
    buy->setOnTouchFunc([this] {
        // The kind has no effect on this tab: payItem buys the chosen good whatever it is.
        payItem(0);
        playSound("sound-enter.wav");
    });
    shopItemPage->addChild(buy);

    itemCountLabel = shopLabel("Hien tai co : 3", kLevelScale, eng::Vec2(0.5f, 0.f), true);
    itemCountLabel->setPosition(buy->getPositionX(), buy->getPositionY() + buySize.height / 2);
    shopItemPage->addChild(itemCountLabel.get());

    itemInfoLabel = shopLabel("item nay co tac dung....", kCaptionScale, eng::Vec2(0.5f, 1.f), true);
    itemInfoLabel->setAlignment(eng::TextAlign::Center);
    itemInfoLabel->setMaxLineWidth(230.f);
    // Anchored at the top centre, so a longer description wraps at 230 units and grows downwards
    // from just below the picture.
    itemInfoLabel->setPosition(buy->getPositionX(),
                               shopItemPicture->getPositionY() - shopItemPicture->getContentSize().height / 2 - 5);
    shopItemPage->addChild(itemInfoLabel.get());

    eng::Sprite* coinIcon = frameSprite("icon-xo.png");
    coinIcon->setScale(0.6f);
    // Centred in the button's rounded left end, clear of its outline.
    coinIcon->setPosition(buySize.height / 2, buySize.height / 2);
    buy->addChild(coinIcon);

    itemPriceLabel = shopLabel("30    Mua", kCaptionScale, eng::Vec2(0.f, 0.5f), true);
    // The content size ignores the icon's scale, so the width is multiplied by 0.6 here to start
    // the text at the icon's drawn right edge.
    itemPriceLabel->setPosition(coinIcon->getPositionX() + coinIcon->getContentSize().width * 0.6f / 2,
                                coinIcon->getPositionY());
    buy->addChild(itemPriceLabel.get());

    if (firstRow) chooseItem(firstRow);
}

// Opens on the cannon page each time, with the balance and lock drawn from the current values. The
// pause is undone by closeBoxShop, so the two calls belong together.
void GameScene::showBoxShop() {
    shopBox->runAction(eng::Show::create());
    shopBox->setVisible(true);
    changeTab(0);
    pauseGame();
}

// Hides both pages along with the box; changeTab turns one of them back on at the next opening.
void GameScene::closeBoxShop() {
    shopBox->runAction(eng::Hide::create());
    shopBox->setVisible(false);
    shopGunPage->setVisible(false);
    shopItemPage->setVisible(false);
    resumeGame();
}

// Shows one page and refreshes what depends on the balance or on unlockedGun. payItem also calls
// it for the current tab to redraw after a purchase.
void GameScene::changeTab(int tab) {
    // Any value other than 1 means the cannon page, which keeps the index into shopChosenRow
    // within its two entries.
    tab = tab == 1 ? 1 : 0;
    shopTabButton->setFrame(formatName("tab-shop (%d).png", tab + 1), true);
    shopTab = tab;
    // Each tab remembers its own choice. Without this, choosing cannon 3 and switching tabs would
    // leave shopItem at 3, and the buy button would sell good 3 while the frame stood on another.
    shopItem = shopChosenRow[tab];

    if (tab == 1) {
        shopMoneyLabel->setString(getText("label-xo-shop"));
        shopItemPage->setVisible(true);
        shopGunPage->setVisible(false);
        shopCurrencyIcon->setSpriteFrame("icon-xo.png");
        shopTopUpButton->setFrame("bt-topup-xo.png", true);
        shopBalanceLabel->setString(std::to_string(coin));
        return;
    }

    shopMoneyLabel->setString(getText("label-money-shop"));
    shopGunPage->setVisible(true);
    shopItemPage->setVisible(false);
    shopCurrencyIcon->setSpriteFrame("xu2.png");
    shopTopUpButton->setFrame("bt-topup-coin.png", true);
    shopBalanceLabel->setString(std::to_string(money));
    for (int i = 0; i < static_cast<int>(shopNodes.size()); ++i) {
        WSprite* row = shopNodes[i].get();
        // Drops the lock from the previous refresh. Otherwise locks would pile up on a row, or
        // stay on a cannon that has since been unlocked.
        row->removeAllChildren();
        row->setFrame(cannonRowFrame(i + 1, unlockedGun), true);
        // The lock marks the next cannon to unlock.
        if (i == unlockedGun) {
            // i counts from 0, so unlockedGun 7 puts the lock on cannon 8. With all nine unlocked
            // no row matches and no lock is drawn.
            eng::Sprite* lock = frameSprite("lock.png");
            lock->setName("lock");
            lock->setAnchorPoint(eng::Vec2(1.f, 0.f));
            lock->setPosition(row->getContentSize().width, 0);
            row->addChild(lock);
        }
    }
}

// Handles a tap on a row of the current tab: records the choice, moves that tab's frame and fills
// the labels. A refused cannon leaves the earlier choice in place; with unlockedGun 7, cannon 8 is
// accepted and cannon 9 is not.
void GameScene::chooseItem(WSprite* row) {
    if (!row) return;
    const int n = row->getUserData();
    // Cannons past the next one to unlock cannot be chosen.
    if (shopTab == 0 && n > unlockedGun + 1) return;
    shopItem = n;
    shopChosenRow[shopTab == 1 ? 1 : 0] = n;
    eng::Sprite* frame = shopTab == 1 ? shopItemFrame.get() : shopGunFrame.get();
    if (frame) frame->setPosition(row->getPosition());
    chooseItem(n);
}

// Fills the labels for a number without moving the frame. payItem uses it to show the new level,
// count and price after a purchase.
void GameScene::chooseItem(int n) {
    if (shopTab == 1) {
        fillGoodLabels(n);
    } else {
        fillCannonLabels(n);
    }
}

// Shows a good's picture, price, description and count. For the refill good it also recomputes and
// stores the threshold, so this is more than a display step: buying that good takes effect through
// this call.
void GameScene::fillGoodLabels(int good) {
    if (good < 1 || good > kGoods) {
        ENG_LOG("shop: no good %d", good);
        return;
    }
    shopItemPicture->setSpriteFrame(formatName("mathang (%d).png", good));
    // The labels exist once the page is built; the first good is filled after them.
    if (!itemPriceLabel || !itemInfoLabel || !itemCountLabel) return;
    itemPriceLabel->setString(fillCatalogueText(getText("str-buy"), {kItemPrice[good]}));
    itemInfoLabel->setString(fillCatalogueText(getText(formatName("label-info%d", good)), {good}));
    const int owned = supportCounts[good - 1];
    if (good == kRefillGood) {
        // With 3 owned the threshold is 200 + 25 x 3 = 275, and the label names 300 as the next.
        // The product is taken in long long so that a huge count cannot overflow int.
        const long long threshold = kRefillBase + static_cast<long long>(kRefillStep) * owned;
        moneyReborn = addSaturated(0, threshold);
        saved::kMoneyReborn.set(moneyReborn);
        itemCountLabel->setString(fillCatalogueText(getText("label-next"), {threshold, threshold + kRefillStep}));
    } else {
        itemCountLabel->setString(fillCatalogueText(getText("label-current"), {owned}));
    }
}

// Shows a cannon in one of three states: owned with both upgrades priced, owned with a level at
// its top, or next to unlock with a single button.
void GameScene::fillCannonLabels(int cannon) {
    if (cannon < 1 || cannon > kCannons) {
        ENG_LOG("shop: no cannon %d", cannon);
        return;
    }
    shopGun->setType(cannon);
    const int damage = saved::getDameGunLevel(cannon);
    const int speed = saved::getSpeedGunLevel(cannon);
    damageLevelLabel->setString(fillCatalogueText(getText("str-dame"), {damage}));
    speedLevelLabel->setString(fillCatalogueText(getText("str-speed"), {speed}));
    const bool owned = cannon <= unlockedGun;
    // A level at its top says so, on a dimmed button without the coin, instead of a price that looks buyable.
    auto showPrice = [&](eng::Label* label, int level, int limit, const char* key) {
        // Ownership counts here because unlocking does not raise the level: a cannon not yet owned
        // needs its price shown even if its stored level is at the limit.
        const bool top = owned && level >= limit;
        label->setString(top ? getText("str-top-level") : fillCatalogueText(getText(key), {levelPrice(level, cannon)}));
        eng::Node* button = label->getParent();
        if (!button) return;
        button->setColor(top ? kTopLevelTint : eng::Color3B::WHITE);
        for (const auto& child : button->getChildren()) {
            if (child.get() != label) child->setVisible(!top);
        }
    };
    showPrice(damagePriceLabel.get(), damage, kDamageLimit, "str-upgrade");
    // The speed button doubles as the unlock button, so the unlock price follows the speed level:
    // cannon 8 at speed level 1 costs (1 + 1) x 1200 = 2400.
    showPrice(speedPriceLabel.get(), speed, kSpeedLimit, owned ? "str-upgrade" : "str-unlock");
    // The next cannon to unlock shows only the unlock button.
    if (eng::Node* damageButton = damagePriceLabel->getParent()) damageButton->setVisible(owned);
    damageLevelLabel->setVisible(owned);
}

// Runs the purchase for the current tab, then redraws the dialog whether or not anything was
// bought.
void GameScene::payItem(int kind) {
    // A purchase lands whole: the price with the good or the cannon (unlock and
    // level), and the refill threshold the labels write after it. A crash in
    // between never keeps one without the other.
    eng::Store::Transaction purchase(eng::Store::instance());
    if (shopTab == 1) {
        buyGood(shopItem);
    } else {
        buyCannonLevel(shopItem, kind);
    }
    moneyNumber->insertNumber(money);
    coinNumber->insertNumber(coin);
    changeTab(shopTab);
    // Must stay before the commit: for the refill good this call writes the new threshold, which
    // belongs to the same transaction as the price and the count.
    chooseItem(shopItem);
    purchase.commit();
}

// Buys one of a good for coins. A balance equal to the price is enough and ends at 0; a smaller
// one opens the top-up dialog and changes nothing.
void GameScene::buyGood(int good) {
    if (good < 1 || good > kGoods) return;
    const int price = kItemPrice[good];
    if (coin - price < 0) {
        showBoxTopUp();
        return;
    }
    updateTask(price, TaskTarget::kSpend);
    playSound("sound-tip.wav");
    changeCoin(LedgerReason::Purchase, coin - price);
    // Stores the balance as changeCoin left it, so it has to follow that call.
    saved::kCoin.set(coin);
    // Counts are indexed from 0 while goods are numbered from 1. The saturating add keeps a count
    // at the top of its range from wrapping round.
    supportCounts[good - 1] = addSaturated(supportCounts[good - 1], 1);
    saved::setSuport(good, supportCounts[good - 1]);
}

// Buys one level of damage or speed for an owned cannon, or unlocks the next one. The price comes
// from the level before the purchase: cannon 3 at level 1 costs 2 x 450 = 900.
void GameScene::buyCannonLevel(int cannon, int kind) {
    if (cannon < 1 || cannon > kCannons) return;
    const bool isDamage = kind == 0;
    const int limit = isDamage ? kDamageLimit : kSpeedLimit;
    const int level = isDamage ? saved::getDameGunLevel(cannon) : saved::getSpeedGunLevel(cannon);
    const long long price = levelPrice(level, cannon);
    const bool owned = cannon <= unlockedGun;
    // Unlocking buys the cannon at its current level.
    const long long newLevel = owned ? static_cast<long long>(level) + 1 : level;
    // Compared in long long, because the price of a damaged level may not fit an int.
    const bool affordable = static_cast<long long>(money) - price >= 0;

    // An owned cannon at its limit gives newLevel = limit + 1 and is refused here, so no money is
    // taken for a level that cannot be stored.
    if (newLevel <= limit && affordable) {
        playSound("sound-tip.wav");
        if (!owned) {
            // Adding one unlocks exactly this cannon, because chooseItem accepts no cannon beyond
            // unlockedGun + 1.
            unlockedGun += 1;
            saved::kUnlockGun.set(unlockedGun);
        }
        changeMoney(LedgerReason::Purchase, static_cast<int>(money - price));
        saved::kMoney.set(money);
        if (isDamage) {
            saved::setDameGunLevel(cannon, static_cast<int>(newLevel));
        } else {
            saved::setSpeedGunLevel(cannon, static_cast<int>(newLevel));
        }
        // The price fits an int here: it was found to be no larger than money, which is one.
        updateTask(static_cast<int>(price), TaskTarget::kSpend);
        // The cannon in use shoots with its new level at once.
        if (cannon == currentGun) {
            // The scene keeps its own copies of these levels: fireBullet adds 40 to the bullet's
            // speed per speed level, and checkBullet passes the damage level to catchChance.
            // Without the refresh they would go on using the old values.
            gunDamageLevel = saved::getDameGunLevel(cannon);
            gunSpeedLevel = saved::getSpeedGunLevel(cannon);
        }
    } else if (!affordable) {
        showBoxTopUp();
    }
}

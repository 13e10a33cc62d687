// The top-up dialog and the crediting of purchases reported by the Java side.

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
#include "toolkit/TERNSupport.h"
#include "toolkit/WHelperAndroid.h"

namespace {

constexpr int kPackages = 6;
// Package p: kind p mod 2 (0 money, 1 coins), price level p div 2 + 1.
constexpr int kShownAmount[kPackages] = {300, 15, 800, 40, 1500, 75};
// Price of one level, in the currency of "str-vnd".
constexpr int kLevelPrice = 5000;
constexpr const char* kFont = "font-normal.fnt";
constexpr eng::Color3B kTextBrown{28, 0, 0};
constexpr eng::Color3B kPriceOrange{236, 135, 14};

// Even packages are money and odd ones coins, two to a price level: package 3 gives kind 1 and
// level 2, the 40 coins of kShownAmount[3]. The button's place, icon and price and the Java call
// follow from these two numbers.
int packageKind(int pack) { return pack % 2; }
int packageLevel(int pack) { return pack / 2 + 1; }

}  // namespace

// Builds the dialog once its box exists, since the packages, ropes, title and close button are
// added as its children. It starts hidden; showBoxTopUp and closeTopup then switch its visibility.
void GameScene::createBoxTopUp() {
    const eng::Size win = winSize();
    topUpBox = WSprite::create("box-shop.png");
    topUpBox->registerTouch();
    topUpBox->setBindingRect(false);
    addChild(topUpBox.get(), kDialogZ);
    topUpBox->setPosition(win.width / 2, win.height / 2);
    const eng::Size box = topUpBox->getContentSize();

    for (int pack = 0; pack < kPackages; ++pack) buildTopUpPackage(pack);

    eng::Sprite* ropeTop = frameSprite("rope1.png");
    ropeTop->setAnchorPoint(eng::Vec2(0.f, 1.f));
    ropeTop->setPosition(5, box.height - 14);
    topUpBox->addChild(ropeTop);
    eng::Sprite* ropeBottom = frameSprite("rope2.png");
    ropeBottom->setAnchorPoint(eng::Vec2(1.f, 0.f));
    ropeBottom->setPosition(box.width - 3, 0);
    topUpBox->addChild(ropeBottom);

    WButtonSprite* close = WButtonSprite::create("bt-x1.png", "bt-x2.png");
    close->setName("topup-close");
    const eng::Size closeSize = close->getContentSize();
    close->setPosition(box.width - 20 - closeSize.width / 2, box.height - 35 - closeSize.height / 2);
    close->setOnTouchFunc([this] {
        closeTopup();
        playSound("sound-enter.wav");
    });
    topUpBox->addChild(close);

    topUpBox->setVisible(false);

    eng::Sprite* title = frameSprite("text-topup.png");
    title->setPosition(title->getContentSize().width / 2 + 80, box.height - 40);
    topUpBox->addChild(title);
}

void GameScene::buildTopUpPackage(int pack) {
    const int kind = packageKind(pack);
    const int level = packageLevel(pack);
    WButtonSprite* button = WButtonSprite::create("bt-topup.png", "");
    button->setName(formatName("topup-package%d", pack));
    const eng::Size size = button->getContentSize();
    // The kind picks the column and pack / 2 the row, counted downwards from y = 355: package 3
    // stands in the right column, second row.
    button->setPosition(size.width / 2 + 60 + static_cast<float>(kind) * (size.width + 10),
                        355 - size.height / 2 - static_cast<float>(pack / 2) * (size.height + 10));
    // The package number is captured by value, as the parameter is gone by the time the button is
    // touched.
    button->setOnTouchFunc([this, pack] {
        topUpSMS(pack);
        playSound("sound-enter.wav");
    });
    topUpBox->addChild(button);

    eng::Sprite* icon = frameSprite(formatName(kind == 0 ? "xu%d.png" : "so%d.png", level));
    icon->setPosition(icon->getContentSize().width / 2 + 9, size.height / 2);
    button->addChild(icon);

    constexpr float kAmountScale = 17.f / 18.f;
    // This amount is display text. What the player is credited with is the amount passed to
    // keyOnSMSResult, so changing the table alone changes no purchase.
    eng::Label* amount =
        eng::Label::createWithBMFont(kFont, TERNSupport::getMoneyShort(std::to_string(kShownAmount[pack])));
    amount->setScale(kAmountScale);
    amount->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    amount->setColor(kTextBrown);
    amount->setPosition(70, 55);
    button->addChild(amount);

    eng::Label* name = eng::Label::createWithBMFont(kFont, getText(kind == 0 ? "str-coin" : "str-xo"));
    name->setScale(5.f / 9.f);
    name->setAnchorPoint(eng::Vec2(0.f, 0.f));
    name->setColor(kTextBrown);
    const eng::Size amountSize = amount->getContentSize();
    // The amount's size is multiplied by its scale to find its right edge and, from its middle
    // anchor, its lower edge. The name then starts 5 units beyond both.
    name->setPosition(amount->getPositionX() + amountSize.width * kAmountScale + 5,
                      amount->getPositionY() - amountSize.height * kAmountScale / 2 + 5);
    button->addChild(name);

    // The price grows by 5000 per level, so the packages of level 3 show 15000, formatted by
    // getMoneyDot and followed by the catalogue's currency text.
    eng::Label* price = eng::Label::createWithBMFont(
        kFont, fillCatalogueText("%s" + getText("str-vnd"), {},
                                 {TERNSupport::getMoneyDot(std::to_string(level * kLevelPrice))}));
    price->setScale(0.5f);
    price->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    price->setColor(kPriceOrange);
    price->setPosition(size.width - 25, 23);
    button->addChild(price);
}

void GameScene::showBoxTopUp() {
    // The game is paused before the dialog appears; closeTopup undoes this unless the shop is
    // still open beneath.
    pauseGame();
    topUpBox->setVisible(true);
    topUpBox->runAction(eng::Show::create());
}

void GameScene::closeTopup() {
    // Opened over the shop, the dialog goes back to the paused shop.
    if (!shopBox || !shopBox->isVisible()) resumeGame();
    topUpBox->setVisible(false);
    topUpBox->runAction(eng::Hide::create());
}

// Asks the Java side to open the purchase and changes no balance itself; the credit arrives
// through keyOnSMSResult. An index outside 0 to 5 is logged and goes no further.
void GameScene::topUpSMS(int pack) {
    if (pack < 0 || pack >= kPackages) {
        ENG_LOG("topUpSMS: no package %d", pack);
        return;
    }
    WHelperAndroid::getInstance()->callFunctionToJava(kJavaBridgeClass, "showTopUp", packageKind(pack),
                                                      packageLevel(pack));
}

// Credits a reported purchase in three steps: the balance in memory, then both balances in the
// store, then the display or the save timer. The store step must follow the balance change,
// because it writes money and coin as they stand at that point.
void GameScene::keyOnSMSResult(int kind, int amount) {
    // The values come from outside the game: a purchase only ever adds, and never past the int range.
    if (kind == 0) {
        changeMoney(LedgerReason::TopUp, addPurchase(money, amount));
    } else if (kind == 1) {
        changeCoin(LedgerReason::TopUp, addPurchase(coin, amount));
    } else {
        // An unknown kind changes neither balance, so the steps below write the same values again.
        ENG_LOG("keyOnSMSResult: unknown kind %d (amount %d) ignored", kind, amount);
    }

    // Paid for, so on disk at once in every phase: the periodic save is off
    // during the guide, a stage end, a bonus map and a map change.
    {
        // Money and coins go into one transaction, so that they are committed together.
        eng::Store::Transaction credit(eng::Store::instance());
        saved::kMoney.set(money);
        saved::kCoin.set(coin);
        credit.commit();
    }
    // While the scene is busy the numbers are set here directly, including the shop's label, which
    // shows coins on tab 1 and money otherwise. Outside that state the timer is moved to its limit
    // instead.
    if (isBusy) {
        moneyNumber->insertNumber(money);
        coinNumber->insertNumber(coin);
        if (shopBalanceLabel) shopBalanceLabel->setString(std::to_string(shopTab == 1 ? coin : money));
    } else {
        // The rest of the save follows on the play loop's next frame.
        saveTimer = kSaveInterval;
    }
}

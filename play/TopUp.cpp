// The top-up dialog and the crediting of purchases reported by the Java side.

#include "app/SavedKeys.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "play/GameScene.h"
#include "toolkit/SafeMoney.h"

void GameScene::keyOnSMSResult(int kind, int amount) {
    // The values come from outside the game: a purchase only ever adds, and never past the int range.
    if (kind == 0) {
        money = addPurchase(money, amount);
    } else if (kind == 1) {
        coin = addPurchase(coin, amount);
    } else {
        ENG_LOG("keyOnSMSResult: unknown kind %d (amount %d) ignored", kind, amount);
    }

    if (isBusy) {
        saved::kMoney.set(money);
        saved::kCoin.set(coin);
        moneyNumber->insertNumber(static_cast<float>(money));
        coinNumber->insertNumber(static_cast<float>(coin));
        if (shopBalanceLabel) shopBalanceLabel->setString(std::to_string(shopTab == 1 ? coin : money));
    } else {
        // The play loop saves on its next frame.
        saveTimer = kSaveInterval;
    }
}

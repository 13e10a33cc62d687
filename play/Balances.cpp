// The two balances change only here, so that the ledger sees every change
// with its reason (the soak report checks that nothing else moves them).
#include "play/GameScene.h"
#include "play/MoneyLedger.h"

void GameScene::changeMoney(LedgerReason reason, int after) {
    money = MoneyLedger::change(LedgerBalance::Money, reason, money, after);
}

void GameScene::changeCoin(LedgerReason reason, int after) {
    coin = MoneyLedger::change(LedgerBalance::Coin, reason, coin, after);
}

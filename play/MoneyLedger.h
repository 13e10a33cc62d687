#pragma once
// The ledger of the two balances: every change of `money` and `coin` in the
// play scene goes through GameScene::changeMoney / changeCoin with its reason,
// so that the totals explain the balances (the soak test checks that nothing
// else moves them). Reasons: a cost (a shot), a reward (a catch, a quest, a level-up), a
// prize (the wheel and the chests), a gift (the timed chest, the free-money
// box, the slow refill), a purchase (the shop) or a top-up (the Java side).
//
// The totals only grow for the life of the process; main thread only.

#include <array>

enum class LedgerBalance { Money, Coin };
enum class LedgerReason { Cost, Reward, Prize, Gift, Purchase, TopUp };
inline constexpr int kLedgerReasons = 6;

class MoneyLedger {
public:
    static MoneyLedger& instance();

    // Notes `after - before` under `reason` and returns `after` (the new balance).
    static int change(LedgerBalance balance, LedgerReason reason, int before, int after) {
        instance().note(balance, reason, static_cast<long long>(after) - before);
        return after;
    }

    void note(LedgerBalance balance, LedgerReason reason, long long amount);
    // Sum of every change noted for the balance (all reasons, or one).
    long long total(LedgerBalance balance) const;
    long long total(LedgerBalance balance, LedgerReason reason) const;
    // Number of changes noted (zero-sized ones are not).
    long long count() const { return count_; }

private:
    std::array<std::array<long long, kLedgerReasons>, 2> totals_{};
    long long count_ = 0;
};

const char* ledgerReasonName(LedgerReason reason);

/*
 * Keeps a running signed sum for each pair of balance and reason in one process-wide table that
 * note fills and the two total overloads read, so a cost of 5 adds -5 and a balance's total is its
 * net change.
 */
#include "play/MoneyLedger.h"

MoneyLedger& MoneyLedger::instance() {
    static MoneyLedger ledger;
    return ledger;
}

void MoneyLedger::note(LedgerBalance balance, LedgerReason reason, long long amount) {
    // A change of zero leaves both the sums and count_ alone, so count_ tells how many real
    // changes there were.
    if (amount == 0) return;
    totals_[static_cast<std::size_t>(balance)][static_cast<std::size_t>(reason)] += amount;
    ++count_;
}

long long MoneyLedger::total(LedgerBalance balance) const {
    long long sum = 0;
    for (long long t : totals_[static_cast<std::size_t>(balance)]) sum += t;
    return sum;
}

long long MoneyLedger::total(LedgerBalance balance, LedgerReason reason) const {
    return totals_[static_cast<std::size_t>(balance)][static_cast<std::size_t>(reason)];
}

const char* ledgerReasonName(LedgerReason reason) {
    switch (reason) {
        case LedgerReason::Cost: return "cost";
        case LedgerReason::Reward: return "reward";
        case LedgerReason::Prize: return "prize";
        case LedgerReason::Gift: return "gift";
        case LedgerReason::Purchase: return "purchase";
        case LedgerReason::TopUp: return "top-up";
    }
    return "?";
}

#pragma once
// Balances are 32-bit signed; amounts that arrive from outside the game (the
// Java side, a corrupt store) may be anything. These keep a balance in range.

#include <climits>

// balance + amount, clamped to the int range instead of wrapping.
inline int addSaturated(int balance, long long amount) {
    long long sum;
    if (__builtin_add_overflow(static_cast<long long>(balance), amount, &sum)) {
        return amount > 0 ? INT_MAX : INT_MIN;
    }
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

// A purchase only ever adds: a negative amount adds nothing, a huge one stops at INT_MAX.
inline int addPurchase(int balance, long long amount) {
    if (amount <= 0) return balance;
    return addSaturated(balance, amount);
}

// Currencies the top-up flow knows: 0 money, 1 coins.
inline bool isKnownPurchaseKind(int kind) { return kind == 0 || kind == 1; }

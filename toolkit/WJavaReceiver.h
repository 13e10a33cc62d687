#pragma once
// What the app's Java side can tell the running scene. A scene (or its first
// layer) that implements this receives the calls; one that does not ignores
// them. Delivery is on the game thread (toolkit/JavaInbound.h).

class WJavaReceiver {
public:
    virtual ~WJavaReceiver() = default;
    // A top-up succeeded: `amount` of currency `kind` (0 money, 1 coins) was bought.
    // The values come from outside the game: use addPurchase (toolkit/SafeMoney.h).
    virtual void keyOnSMSResult(int kind, int amount) {}
    // The app lost the foreground.
    virtual void onDeactive() {}
    // The app is in the foreground again.
    virtual void onActive() {}
};

#pragma once
// --soak-report FILE: watches a long run (the bot playing headless) for what
// only shows after a while: nodes, running actions and scheduled callbacks
// that keep piling up, a pool of fish that keeps growing, and changes of the
// balances that the play scene's money ledger does not explain. One line per
// second of game time goes to FILE, then the maxima and the verdict; a run
// that breaks a rule ends with a failure status.
//
// Growth: after a warm-up (the first quarter of the play, at least a minute),
// the rest is split in two halves; a count whose largest value in the later
// half exceeds the earlier half's by more than a quarter (plus a small
// allowance for the crowd on screen) is growing.

#include <cstdio>
#include <string>
#include <vector>

namespace host {

class SoakMonitor {
public:
    explicit SoakMonitor(std::string path);
    ~SoakMonitor();
    SoakMonitor(const SoakMonitor&) = delete;
    SoakMonitor& operator=(const SoakMonitor&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // After every frame's step.
    void afterStep(long frame);
    // Checks what was seen; false (and log lines) when a rule was broken.
    bool finish(long frames);

    struct Sample {
        long frame = 0;
        bool inPlay = false;
        std::size_t nodes = 0, actions = 0, timers = 0, fishPool = 0;
        int money = 0, coin = 0;
    };

private:
    void sample(long frame);
    void checkBalances(long frame);
    void problem(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::FILE* file_ = nullptr;
    std::string path_;
    std::vector<Sample> samples_;
    std::vector<std::string> problems_;
    long problemCount_ = 0;
    // The balances as last seen, and the ledger's totals then.
    bool seenPlay_ = false, playLastFrame_ = false;
    int money_ = 0, coin_ = 0;
    long long ledgerMoney_ = 0, ledgerCoin_ = 0;
    bool haveStart_ = false;
    int startMoney_ = 0, startCoin_ = 0;
    long long startLedgerMoney_ = 0, startLedgerCoin_ = 0;
    long long outsideMoney_ = 0, outsideCoin_ = 0;  // changed while no play scene ran
};

}  // namespace host

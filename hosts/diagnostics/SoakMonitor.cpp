/*
 * Compares the play scene's balances with the money ledger after each step and samples object
 * counts on every 60th frame. checkBalances carries the last seen balances and ledger totals from
 * one step to the next, while sample fills samples_. finish then judges growth over the samples
 * and the sums over the whole run, so it belongs after the last afterStep. Broken rules go through
 * problem, whose count alone decides the verdict.
 */
#include "hosts/diagnostics/SoakMonitor.h"

#include <algorithm>
#include <cstdarg>
#include <functional>

#include "app/RunningScene.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "play/GameScene.h"
#include "play/MoneyLedger.h"
#include "sea/Fish.h"

namespace host {

namespace {

constexpr long kSampleFrames = 60;          // one sample per second of game time
constexpr std::size_t kWarmUpSamples = 60;  // at least the first minute is warm-up
constexpr long kProblemsLogged = 20;

// Each fish runs its own clock: its actions and timers count with the director's.
void addFishClocks(const eng::Node* node, std::size_t& actions, std::size_t& timers) {
    // The walk covers the whole tree below the node and adds to the caller's totals, so the
    // director's own counts must already be in them.
    if (const auto* fish = dynamic_cast<const Fish*>(node)) {
        if (const eng::ActionManager* a = fish->getFishActionManager()) actions += a->getNumberOfRunningActions();
        if (const eng::Scheduler* s = fish->getSchedule()) timers += s->entryCount();
    }
    for (const eng::RefPtr<eng::Node>& child : node->getChildren()) addFishClocks(child.get(), actions, timers);
}

struct Metric {
    const char* name;
    // A pointer to member lets one loop in finish judge each count in the same way.
    std::size_t SoakMonitor::Sample::*field;
    std::size_t allowance;  // absolute slack on top of the 25 %
};

const Metric kMetrics[] = {
    {"nodes", &SoakMonitor::Sample::nodes, 150},
    {"running actions", &SoakMonitor::Sample::actions, 60},
    {"scheduled callbacks", &SoakMonitor::Sample::timers, 40},
    {"fish objects", &SoakMonitor::Sample::fishPool, 20},
};

}  // namespace

SoakMonitor::SoakMonitor(std::string path) : path_(std::move(path)) {
    file_ = std::fopen(path_.c_str(), "w");
    if (file_) std::fprintf(file_, "# frame play nodes actions timers fish money coin\n");
}

SoakMonitor::~SoakMonitor() {
    if (file_) std::fclose(file_);
}

void SoakMonitor::problem(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Problems past the twentieth are still counted, so they fail the run without flooding the
    // log. A line longer than 511 characters is cut by vsnprintf.
    if (++problemCount_ <= kProblemsLogged) {
        eng::logLine("soak", "%s", line);
        problems_.push_back(line);
    }
}

void SoakMonitor::afterStep(long frame) {
    checkBalances(frame);
    if (frame % kSampleFrames == 0) sample(frame);
}

void SoakMonitor::checkBalances(long frame) {
    GameScene* play = findPlayScene(eng::Director::instance().getRunningScene());
    const MoneyLedger& ledger = MoneyLedger::instance();
    const long long lm = ledger.total(LedgerBalance::Money), lc = ledger.total(LedgerBalance::Coin);
    // Without a play scene the ledger totals keep following, but money_ and coin_ stay at the last
    // scene's values: the next play scene is compared with them.
    if (!play) {
        playLastFrame_ = false;
        ledgerMoney_ = lm;
        ledgerCoin_ = lc;
        return;
    }
    const int m = play->getMoney(), c = play->getCoin();
    if (!playLastFrame_) {
        // A play scene that just started reads the balances from the store:
        // they must be where the last one left them.
        if (seenPlay_ && (m != money_ || c != coin_)) {
            // The gap is booked as outside change, so that the final sum in finish still adds up
            // after this problem has been counted. Widening to long long first keeps the
            // subtraction from overflowing int.
            outsideMoney_ += static_cast<long long>(m) - money_;
            outsideCoin_ += static_cast<long long>(c) - coin_;
            problem("frame %ld: a new play scene starts with money %d and coins %d, the last one ended with %d and %d",
                    frame, m, c, money_, coin_);
        }
        // Only the first play scene sets the start. Balances and ledger totals are taken in the
        // same step, so whatever the ledger noted earlier drops out of the sums in finish.
        if (!haveStart_) {
            haveStart_ = true;
            startMoney_ = m;
            startCoin_ = c;
            startLedgerMoney_ = lm;
            startLedgerCoin_ = lc;
        }
    } else {
        // Within play, the balance must move by exactly what the ledger's total moved since the
        // last step: from 100 to 130 needs +30 noted. Several changes in one step are compared as
        // their sum.
        const long long seenMoney = static_cast<long long>(m) - money_, seenCoin = static_cast<long long>(c) - coin_;
        if (seenMoney != lm - ledgerMoney_)
            problem("frame %ld: money went from %d to %d but the ledger noted %+lld", frame, money_, m,
                    lm - ledgerMoney_);
        if (seenCoin != lc - ledgerCoin_)
            problem("frame %ld: coins went from %d to %d but the ledger noted %+lld", frame, coin_, c,
                    lc - ledgerCoin_);
    }
    seenPlay_ = playLastFrame_ = true;
    money_ = m;
    coin_ = c;
    ledgerMoney_ = lm;
    ledgerCoin_ = lc;
}

void SoakMonitor::sample(long frame) {
    eng::Director& director = eng::Director::instance();
    eng::Scene* scene = director.getRunningScene();
    Sample s;
    s.frame = frame;
    if (scene) s.nodes = scene->countNodes();
    s.actions = director.getActionManager() ? director.getActionManager()->getNumberOfRunningActions() : 0;
    s.timers = director.getScheduler() ? director.getScheduler()->entryCount() : 0;
    // Fish clocks are added to the director's numbers, so a pile-up inside the fish shows in the
    // same two counts.
    if (scene) addFishClocks(scene, s.actions, s.timers);
    if (GameScene* play = findPlayScene(scene)) {
        s.inPlay = true;
        s.fishPool = play->getFishPoolSize();
        s.money = play->getMoney();
        s.coin = play->getCoin();
    }
    samples_.push_back(s);
    if (file_)
        std::fprintf(file_, "%ld %d %zu %zu %zu %zu %d %d\n", s.frame, int(s.inPlay), s.nodes, s.actions, s.timers,
                     s.fishPool, s.money, s.coin);
}

bool SoakMonitor::finish(long frames) {
    std::vector<Sample> play;
    // Only samples taken during play are judged; those of separate play scenes are joined end to
    // end, as if play had never stopped.
    for (const Sample& s : samples_)
        if (s.inPlay) play.push_back(s);
    // The "# " prefix sets these lines apart from the sample rows. They reach the log even when
    // the file could not be opened.
    auto report = [this](const char* format, auto... args) {
        if (file_) {
            std::fprintf(file_, "# ");
            std::fprintf(file_, format, args...);
            std::fprintf(file_, "\n");
        }
        eng::logLine("soak", format, args...);
    };

    // The warm-up is 60 samples or a quarter of the play, whichever is more, and 20 more must
    // follow, so 80 is the least that can be judged. With 400 samples the warm-up is 100, and the
    // halves are 100 to 249 and 250 to 399.
    const std::size_t warm = std::max(kWarmUpSamples, play.size() / 4);
    if (play.size() < warm + 20) {
        problem("only %zu seconds of play in %ld frames: too short to judge growth", play.size(), frames);
    } else {
        const std::size_t mid = warm + (play.size() - warm) / 2;
        for (const Metric& m : kMetrics) {
            std::size_t early = 0, late = 0, first = 0;
            for (std::size_t i = 0; i < warm; ++i) first = std::max(first, play[i].*m.field);
            for (std::size_t i = warm; i < mid; ++i) early = std::max(early, play[i].*m.field);
            for (std::size_t i = mid; i < play.size(); ++i) late = std::max(late, play[i].*m.field);
            report("%s: most %zu in the warm-up, %zu in the earlier half, %zu in the later half", m.name, first, early,
                   late);
            // With an earlier peak of 200 nodes the limit is 200 + 50 + 150 = 400, so 401 is
            // reported. The fixed allowance matters most for small counts, where a quarter is next
            // to nothing. The warm-up peak is printed but not judged.
            if (late > early + early / 4 + m.allowance)
                problem("%s keep growing: at most %zu in the earlier half, %zu in the later half", m.name, early, late);
        }
    }

    const MoneyLedger& ledger = MoneyLedger::instance();
    if (haveStart_) {
        const long long noted = ledger.total(LedgerBalance::Money) - startLedgerMoney_;
        const long long notedCoin = ledger.total(LedgerBalance::Coin) - startLedgerCoin_;
        report("money: %d at the start, %d at the end; ledger %+lld (%lld outside play)", startMoney_, money_, noted,
               outsideMoney_);
        report("coins: %d at the start, %d at the end; ledger %+lld (%lld outside play)", startCoin_, coin_, notedCoin,
               outsideCoin_);
        for (int r = 0; r < kLedgerReasons; ++r) {
            const auto reason = static_cast<LedgerReason>(r);
            report("ledger %s: money %+lld, coins %+lld", ledgerReasonName(reason),
                   ledger.total(LedgerBalance::Money, reason), ledger.total(LedgerBalance::Coin, reason));
        }
        // The change from start to end must equal the ledger's change plus the outside change:
        // from 200 to 260 fits +50 noted and +10 outside. One balance off is enough to report.
        if (static_cast<long long>(money_) - startMoney_ != noted + outsideMoney_ ||
            static_cast<long long>(coin_) - startCoin_ != notedCoin + outsideCoin_)
            problem("the ledger does not add up to the change of the balances");
    } else {
        problem("the play scene never ran");
    }
    if (problemCount_ > kProblemsLogged) report("(%ld problems, the first %ld logged)", problemCount_, kProblemsLogged);
    // The checks above can still add problems, so the verdict comes last.
    if (problemCount_ == 0) {
        report("soak verdict: ok after %ld frames", frames);
        return true;
    }
    report("soak verdict: FAILED after %ld frames (%ld problems)", frames, problemCount_);
    return false;
}

}  // namespace host

// Ten minutes of game time in fast-forward with the bot playing, no drawing:
// no crash, no sanitizer report or leak (in the sanitizer build), counts of
// nodes, actions, timers and fish that stop growing, and a money ledger that
// explains every change of the balances (the game's --soak-report checks).
// tools/soak.sh runs the same for two hours. CORALNEST_SOAK_FRAMES=N changes
// the length here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "HostRun.h"

using hosttest::contains;
using hosttest::readText;
using hosttest::runGame;
using hosttest::RunResult;
using hosttest::TempDir;

namespace {

long framesWanted() {
    const char* n = std::getenv("CORALNEST_SOAK_FRAMES");
    return n && std::atol(n) > 0 ? std::atol(n) : 36000;
}

TEST(Soak, TenMinutesOfPlayStayBoundedAndTheMoneyLedgerBalances) {
    TempDir dir;
    const long frames = framesWanted();
    const RunResult r =
        runGame({"--no-render", "--autoplay", "--sandbox-store", "--frames", std::to_string(frames), "--seed", "777",
                 "--date", "5/1/2016", "--data-dir", dir.file("d"), "--soak-report", dir.file("report.txt")},
                {{"SDL_AUDIODRIVER", "dummy"}});
    // A sanitizer report or a leak ends the run with a failure status too.
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 20000 ? r.err.size() - 20000 : 0);
    for (const char* report : {"runtime error:", "AddressSanitizer", "LeakSanitizer"})
        EXPECT_FALSE(contains(r.err, report)) << report;
    EXPECT_TRUE(contains(r.err, "soak verdict: ok after " + std::to_string(frames) + " frames")) << r.err;

    // One sample per second of game time, most of them in play.
    const std::string report = readText(dir.file("report.txt"));
    std::istringstream lines(report);
    std::string line;
    long samples = 0, inPlay = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        ++samples;
        std::istringstream f(line);
        long frame = 0, play = 0;
        f >> frame >> play;
        inPlay += play;
    }
    EXPECT_EQ(samples, (frames - 1) / 60 + 1);
    EXPECT_GT(inPlay, samples * 3 / 4) << "the bot spends the run playing";
    EXPECT_TRUE(contains(report, "# ledger cost: money -")) << "shots were paid for:\n" << report;
    EXPECT_TRUE(contains(report, "# ledger reward: money +")) << "catches paid:\n" << report;
}

}  // namespace

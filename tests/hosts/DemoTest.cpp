// The idle menu's demo, end to end through the game program: it starts after
// 30 s of idling on the menu, plays, ends on the player's tap, and leaves the
// saved game byte for byte as it was.
#include <gtest/gtest.h>

#include <string>

#include "HostRun.h"
#include "support/FileBytes.h"

using hosttest::runGame;
using hosttest::RunResult;
using hosttest::TempDir;
using hosttest::writeText;

namespace {

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(IdleDemo, PlaysAfterThirtySecondsIdleAndNeverTouchesTheSave) {
    TempDir dir;
    const std::string data = dir.file("d");
    // A save with progress of its own: one earlier session played a little.
    ASSERT_EQ(runGame({"--no-render", "--frames", "20", "--seed", "5", "--data-dir", data}).exitCode, 0);
    ASSERT_EQ(runGame({"store", "set", "--data-dir", data, "key-money", "int", "777"}).exitCode, 0);
    const std::string db = data + "/coralnest.db";
    const std::string bytes = testing_support::readBytes(db);
    const std::string wal = testing_support::readBytes(db + "-wal");
    ASSERT_FALSE(bytes.empty());
    const RunResult dumpBefore = runGame({"store", "dump", "--data-dir", data});

    // Idle 30 s (1800 frames), a demo of 25 s, a tap, then the menu again for a while.
    writeText(dir.file("input.txt"), "3300 tap 400 240\n");
    const RunResult r = runGame({"--no-render", "--frames", "3500", "--seed", "5", "--date", "5/1/2016", "--script",
                                 dir.file("input.txt"), "--data-dir", data});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(countOf(r.err, "demo: 30 s idle on the menu"), 1) << r.err;
    EXPECT_EQ(countOf(r.err, "demo over (the player is back)"), 1) << r.err;
    EXPECT_NE(r.err.find("autoplay: "), std::string::npos) << "the bot played in the demo\n" << r.err;

    EXPECT_EQ(testing_support::readBytes(db), bytes) << "the demo wrote to the save file";
    EXPECT_EQ(testing_support::readBytes(db + "-wal"), wal) << "the demo wrote to the save's journal";
    const RunResult dumpAfter = runGame({"store", "dump", "--data-dir", data});
    EXPECT_EQ(dumpAfter.out, dumpBefore.out);
    EXPECT_NE(dumpAfter.out.find("key-money\tint\t777\n"), std::string::npos);
}

TEST(IdleDemo, InputResetsTheIdleTimeAndTheRoundEndsByItself) {
    TempDir dir;
    // A tap on empty sand every 20 s keeps the menu from ever going idle.
    std::string taps;
    for (int f = 600; f < 4000; f += 1200) taps += std::to_string(f) + " tap 20 20\n";
    writeText(dir.file("busy.txt"), taps);
    const RunResult busy = runGame({"--no-render", "--frames", "4000", "--seed", "5", "--script", dir.file("busy.txt"),
                                    "--data-dir", dir.file("a")});
    ASSERT_EQ(busy.exitCode, 0) << busy.err;
    EXPECT_EQ(countOf(busy.err, "demo: 30 s idle"), 0) << busy.err;

    // Left alone: a demo, its round runs out (or the bot goes home), the menu comes back, and later another.
    const RunResult idle = runGame({"--no-render", "--frames", "9200", "--seed", "5", "--data-dir", dir.file("b")});
    ASSERT_EQ(idle.exitCode, 0) << idle.err;
    EXPECT_EQ(countOf(idle.err, "demo: 30 s idle"), 2) << idle.err;
    EXPECT_GE(countOf(idle.err, "demo over"), 1) << idle.err;
    const RunResult dump = runGame({"store", "dump", "--data-dir", dir.file("b")});
    EXPECT_EQ(dump.out.find("key-money\t"), std::string::npos) << "no play of the demo was saved\n" << dump.out;
}

}  // namespace

// Two games on one data folder would mix their saves: the second is refused
// while the first runs; the store commands read beside it but do not write.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "HostRun.h"

using hosttest::Child;
using hosttest::contains;
using hosttest::describe;
using hosttest::runGame;
using hosttest::RunResult;
using hosttest::TempDir;

namespace {

TEST(HostFolderLock, ASecondGameOnAFolderInUseIsRefused) {
    TempDir dir;
    const std::string d = dir.file("data");
    ASSERT_EQ(runGame({"store", "set", "--data-dir", d, "key-money", "int", "1401"}).exitCode, 0);

    Child first(CORALNEST_BINARY, {"--headless", "--no-render", "--frames", "100000000", "--data-dir", d}, {},
                dir.file("first.out"), dir.file("first.err"));
    ASSERT_TRUE(first.started());
    // The first game holds the folder once a write through the store command is refused.
    RunResult set;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        set = runGame({"store", "set", "--data-dir", d, "lock-probe", "int", "1"});
        if (set.exitCode != 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(set.exitCode, 3) << describe(set);
    EXPECT_TRUE(contains(set.err, "in use by a running game")) << set.err;
    EXPECT_TRUE(contains(set.err, "nothing was saved")) << set.err;
    // Until then the game might not have started; from here on no set may land.
    const RunResult refusedSet = runGame({"store", "set", "--data-dir", d, "refused-key", "int", "7"});
    EXPECT_EQ(refusedSet.exitCode, 3) << describe(refusedSet);

    const RunResult second = runGame({"--headless", "--no-render", "--frames", "5", "--data-dir", d});
    EXPECT_EQ(second.exitCode, 3) << describe(second);
    EXPECT_TRUE(contains(second.err, "in use by another Coralnest game")) << second.err;
    EXPECT_TRUE(contains(second.err, d)) << "names the folder: " << second.err;
    EXPECT_FALSE(contains(second.err, "store:")) << "refused before touching the save: " << second.err;

    const RunResult dump = runGame({"store", "dump", "--data-dir", d});
    EXPECT_EQ(dump.exitCode, 0) << describe(dump);
    EXPECT_TRUE(contains(dump.out, "key-money\tint\t1401\n")) << dump.out;
    EXPECT_FALSE(contains(dump.out, "refused-key")) << dump.out;

    // However the first game ends, the folder is free again.
    first.signal(SIGKILL);
    first.wait();
    const RunResult after = runGame({"--headless", "--no-render", "--frames", "5", "--data-dir", d});
    EXPECT_EQ(after.exitCode, 0) << describe(after);
    EXPECT_EQ(runGame({"store", "set", "--data-dir", d, "free-again", "int", "2"}).exitCode, 0);
}

}  // namespace

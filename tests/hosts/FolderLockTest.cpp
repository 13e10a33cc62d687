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
    // The game takes the folder before it logs where its assets are. (Probing
    // with the store command would race: a game started while a set holds
    // the folder is itself refused.)
    // Generous: a sanitizer build on a busy machine takes a while to start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!contains(hosttest::readText(dir.file("first.err")), "host: assets") &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const RunResult set = runGame({"store", "set", "--data-dir", d, "lock-probe", "int", "1"});
    ASSERT_EQ(set.exitCode, 3) << describe(set) << "\nfirst game:\n" << hosttest::readText(dir.file("first.err"));
    EXPECT_TRUE(contains(set.err, "in use by a running game")) << set.err;
    EXPECT_TRUE(contains(set.err, "nothing was saved")) << set.err;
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

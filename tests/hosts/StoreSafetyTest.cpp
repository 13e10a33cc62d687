// The saved game from outside: store dump on whatever the folder holds, the
// one-game lock against the ways around it, and a quit whose save fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "HostRun.h"

namespace fs = std::filesystem;
using hosttest::Child;
using hosttest::contains;
using hosttest::describe;
using hosttest::readText;
using hosttest::runGame;
using hosttest::RunResult;
using hosttest::TempDir;
using hosttest::writeText;

namespace {

// store dump never aborts: a path it cannot follow or read is a message and
// exit 1, and every byte of a key or value reaches the listing.
TEST(StoreSafety, StoreDumpNeverAborts) {
    TempDir dir;
    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> make;
    };
    const std::vector<Case> cases = {
        {"a symbolic link loop",
         [](const std::string& d) {
             fs::create_directories(d);
             fs::create_symlink(d + "/coralnest.db", d + "/coralnest.db");
         }},
        {"a link into a loop",
         [](const std::string& d) {
             fs::create_directories(d);
             fs::create_symlink(d + "/b", d + "/coralnest.db");
             fs::create_symlink(d + "/coralnest.db", d + "/b");
         }},
        {"a folder in its place", [](const std::string& d) { fs::create_directories(d + "/coralnest.db"); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string d = dir.file("case" + std::to_string(n++));
        c.make(d);
        const RunResult r = runGame({"store", "dump", "--data-dir", d});
        EXPECT_EQ(r.exitCode, 1) << c.what << ": " << describe(r);
        EXPECT_TRUE(contains(r.err, "coralnest store: ")) << c.what << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.what;
    }
}

TEST(StoreSafety, StoreDumpPrintsNulAndControlBytesEscaped) {
    TempDir dir;
    const std::string d = dir.file("data");
    ASSERT_EQ(runGame({"store", "set", "--data-dir", d, "key-money", "int", "900"}).exitCode, 0);
    ASSERT_EQ(runGame({"store", "set", "--data-dir", d, "zzzQ", "string", "\x01\x1f\x7f|\xc3\xa1"}).exitCode, 0);
    // A NUL inside the key, in its row and in its index entry alike.
    std::string bytes = readText(d + "/coralnest.db");
    for (std::size_t at = bytes.find("zzzQ"); at != std::string::npos; at = bytes.find("zzzQ", at))
        bytes[at + 3] = '\0';
    writeText(d + "/coralnest.db", bytes);
    const RunResult r = runGame({"store", "dump", "--data-dir", d});
    EXPECT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_EQ(r.out,
              "key-money\tint\t900\n"
              "zzz\\x00\tstring\t\\x01\\x1f\\x7f|\xc3\xa1\n");
}

TEST(StoreSafety, AStoreDumpThatCouldNotReadEverythingExitsOne) {
    TempDir dir;
    const std::string d = dir.file("data");
    ASSERT_EQ(runGame({"--no-render", "--frames", "30", "--start", "play", "--data-dir", d}).exitCode, 0);
    std::string bytes = readText(d + "/coralnest.db");
    ASSERT_GT(bytes.size(), 8192u);
    for (std::size_t i = 4096; i < 4096 + 64; ++i) bytes[i] = char(0xA5);  // the key table's first page
    writeText(d + "/coralnest.db", bytes);
    const RunResult r = runGame({"store", "dump", "--data-dir", d});
    EXPECT_EQ(r.exitCode, 1) << describe(r);
    EXPECT_TRUE(contains(r.err, "is damaged; listed the")) << r.err;
}

// Waits until the game has locked its folder (it logs where its assets are after that).
bool waitForStart(const std::string& errFile) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!contains(readText(errFile), "host: assets") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return contains(readText(errFile), "host: assets");
}

// The lock follows the store file: neither a deleted lock file nor another
// folder reaching the same store lets a second game or a store set write it.
TEST(StoreSafety, TheLockCannotBeWalkedAround) {
    struct Case {
        const char* what;
        // The folder the second game and the store set are given, made while the first game runs.
        std::function<std::string(const TempDir& dir, const std::string& first)> around;
    };
    const std::vector<Case> cases = {
        {"the lock file deleted",
         [](const TempDir&, const std::string& first) {
             fs::remove(first + "/coralnest.lock");
             return first;
         }},
        {"another folder whose store is a link to the first one's",
         [](const TempDir& dir, const std::string& first) {
             const std::string other = dir.file("other");
             fs::create_directories(other);
             fs::create_symlink(first + "/coralnest.db", other + "/coralnest.db");
             return other;
         }},
        {"a link to the folder",
         [](const TempDir& dir, const std::string& first) {
             fs::create_symlink(first, dir.file("link"));
             return dir.file("link");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string first = dir.file("data");
        ASSERT_EQ(runGame({"store", "set", "--data-dir", first, "key-money", "int", "1401"}).exitCode, 0);
        Child game(CORALNEST_BINARY, {"--no-render", "--frames", "100000000", "--data-dir", first}, {},
                   dir.file("first.out"), dir.file("first.err"));
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(waitForStart(dir.file("first.err"))) << readText(dir.file("first.err"));
        const std::string other = c.around(dir, first);

        const RunResult second = runGame({"--no-render", "--frames", "5", "--data-dir", other});
        EXPECT_EQ(second.exitCode, 3) << describe(second);
        const RunResult set = runGame({"store", "set", "--data-dir", other, "key-money", "int", "7"});
        EXPECT_EQ(set.exitCode, 3) << describe(set);
        game.signal(SIGKILL);
        game.wait();
        const RunResult dump = runGame({"store", "dump", "--data-dir", first});
        EXPECT_TRUE(contains(dump.out, "key-money\tint\t1401\n")) << dump.out;
    }
}

// A quit whose save cannot reach the file says so and exits with status 4;
// a quit that saved exits 0 without the line.
TEST(StoreSafety, AQuitWhoseSaveFailsSaysSoAndExitsFour) {
    for (bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "the store cannot be written" : "a working store");
        TempDir dir;
        const std::string d = dir.file("data");
        fs::create_directories(d);
        // What stands where the store should be cannot hold one: every save fails.
        if (broken) fs::create_directories(d + "/coralnest.db");
        Child game(CORALNEST_BINARY, {"--no-render", "--start", "play", "--data-dir", d}, {}, dir.file("game.out"),
                   dir.file("game.err"));
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(waitForStart(dir.file("game.err")));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        game.signal(SIGTERM);
        const int status = game.wait();
        const std::string err = readText(dir.file("game.err"));
        EXPECT_EQ(status, broken ? 4 : 0) << err;
        EXPECT_EQ(contains(err, "could not be saved: "), broken) << err;
        if (broken) {
            const std::size_t at = err.find("main: progress since ");
            ASSERT_NE(at, std::string::npos) << err;
            const std::string time = err.substr(at + 21, 5);
            EXPECT_TRUE(std::isdigit(time[0]) && std::isdigit(time[1]) && time[2] == ':' && std::isdigit(time[3]) &&
                        std::isdigit(time[4]))
                << time;
        }
    }
}

}  // namespace

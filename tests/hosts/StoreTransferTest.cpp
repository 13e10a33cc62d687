// "store export" and "store import": a copy made on one data folder loads into
// another as the same saved game; a file that is not a sound copy, or a folder
// in use by a game, leaves the saved game exactly as it was.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "HostRun.h"

using hosttest::Child;
using hosttest::contains;
using hosttest::describe;
using hosttest::readText;
using hosttest::runGame;
using hosttest::RunResult;
using hosttest::TempDir;
using hosttest::writeText;

namespace {

std::string dump(const std::string& dir) {
    const RunResult r = runGame({"store", "dump", "--data-dir", dir});
    EXPECT_EQ(r.exitCode, 0) << describe(r);
    return r.out;
}

void set(const std::string& dir, const std::string& key, const std::string& type, const std::string& value) {
    const RunResult r = runGame({"store", "set", "--data-dir", dir, key, type, value});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
}

TEST(HostStoreTransfer, ACopyLoadsIntoAnotherFolderAsTheSameSave) {
    TempDir dir;
    const std::string a = dir.file("a"), b = dir.file("b"), copy = dir.file("copy.coralnest");
    // A played game, so the copy holds what play writes, plus keys no test would think of.
    const RunResult played =
        runGame({"--headless", "--no-render", "--frames", "30", "--start", "play", "--seed", "3", "--data-dir", a});
    ASSERT_EQ(played.exitCode, 0) << describe(played);
    set(a, "key-money", "int", "1234");
    set(a, "odd\tkey", "string", "line\nbreak\\");
    const std::string before = dump(a);
    ASSERT_TRUE(contains(before, "key-money\tint\t1234\n")) << before;

    RunResult r = runGame({"store", "export", "--data-dir", a, copy});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_TRUE(contains(r.err, "saved a copy")) << r.err;
    EXPECT_EQ(readText(copy).rfind("coralnest saved game\n", 0), 0u);

    // Into a fresh folder, and over a save with other keys (which go).
    set(b, "only-in-b", "int", "9");
    r = runGame({"store", "import", "--data-dir", b, copy});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_TRUE(contains(r.err, "loaded")) << r.err;
    EXPECT_EQ(dump(b), before);
    EXPECT_FALSE(hosttest::fileExists(b + "/coralnest.db.import")) << "nothing left beside the save";
    // The loaded save plays and saves like any other.
    const RunResult next = runGame({"--headless", "--no-render", "--frames", "5", "--data-dir", b});
    EXPECT_EQ(next.exitCode, 0) << describe(next);
    EXPECT_TRUE(contains(dump(b), "key-money\tint\t1234\n"));

    // A fresh player's copy is an empty save.
    const std::string empty = dir.file("empty.coralnest");
    r = runGame({"store", "export", "--data-dir", dir.file("never-played"), empty});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    r = runGame({"store", "import", "--data-dir", b, empty});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_EQ(dump(b), "");
}

TEST(HostStoreTransfer, AHostileCopyIsRefusedAndTheSaveIsUnchanged) {
    TempDir dir;
    const std::string d = dir.file("data");
    set(d, "key-money", "int", "777");
    const std::string before = dump(d);
    const std::string good = dir.file("good.coralnest");
    ASSERT_EQ(runGame({"store", "export", "--data-dir", d, good}).exitCode, 0);
    std::string text = readText(good);
    std::string damaged = text;
    damaged[damaged.find("777")] = '9';
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
        const char* message;
    };
    const Case cases[] = {
        {"missing file", "", "cannot be read"},
        {"a text file", "hello\n", "not a saved game of Coralnest"},
        {"a store database itself", readText(d + "/coralnest.db"), "not a saved game of Coralnest"},
        {"damaged", damaged, "checksum does not match"},
        {"cut short", text.substr(0, text.size() - 12), "no checksum"},
    };
    for (const Case& c : cases) {
        const std::string file = dir.file("hostile");
        std::remove(file.c_str());
        if (!c.text.empty()) writeText(file, c.text);
        const RunResult r = runGame({"store", "import", "--data-dir", d, file});
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << describe(r);
        EXPECT_TRUE(contains(r.err, c.message)) << c.what << ": " << r.err;
        EXPECT_TRUE(contains(r.err, "the saved game is unchanged")) << c.what << ": " << r.err;
        EXPECT_EQ(dump(d), before) << c.what;
    }
    const RunResult usage = runGame({"store", "import", "--data-dir", d});
    EXPECT_EQ(usage.exitCode, 2) << describe(usage);
}

TEST(HostStoreTransfer, ImportIsRefusedWhileAGameRunsOnTheFolder) {
    TempDir dir;
    const std::string d = dir.file("data"), copy = dir.file("copy.coralnest");
    set(d, "key-money", "int", "55");
    ASSERT_EQ(runGame({"store", "export", "--data-dir", d, copy}).exitCode, 0);
    set(d, "key-money", "int", "66");
    Child game(CORALNEST_BINARY, {"--headless", "--no-render", "--frames", "100000000", "--data-dir", d}, {},
               dir.file("game.out"), dir.file("game.err"));
    ASSERT_TRUE(game.started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!contains(readText(dir.file("game.err")), "host: assets") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const RunResult r = runGame({"store", "import", "--data-dir", d, copy});
    EXPECT_EQ(r.exitCode, 3) << describe(r);
    EXPECT_TRUE(contains(r.err, "in use by a running game")) << r.err;
    EXPECT_TRUE(contains(r.err, "nothing was loaded")) << r.err;
    // Export only reads, so it works beside the game.
    const RunResult exported = runGame({"store", "export", "--data-dir", d, dir.file("beside.coralnest")});
    EXPECT_EQ(exported.exitCode, 0) << describe(exported);
    game.signal(SIGKILL);
    game.wait();
    EXPECT_TRUE(contains(dump(d), "key-money\tint\t66\n"));
}

}  // namespace

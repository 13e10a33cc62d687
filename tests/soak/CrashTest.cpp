// Saved progress survives the game being killed. The bot plays on one data
// folder; the game is killed with SIGKILL at random moments (some right as a
// save is being written) and started again, over and over. The game writes
// each group of keys to a side log (--save-log) just before the group lands,
// so after every kill the saved game must be exactly the one before the run
// with all logged groups applied, or with all but the last (killed while that
// one was landing): never a mix of two saves, never a default after progress.
// And no more than five seconds of the save clock pass between saves, so a
// kill loses at most the last five seconds of play. A store file cut short or
// overwritten with garbage is moved aside, what it still holds comes back and
// the game starts.
//
// CORALNEST_CRASH_KILLS=N runs N kills instead of the default.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "HostRun.h"
#include "SaveModel.h"

using hosttest::Child;
using hosttest::readText;
using hosttest::runGame;
using hosttest::RunResult;
using hosttest::TempDir;
using namespace soaktest;

namespace {

// Five seconds of the save clock, and a frame of rounding.
constexpr long kSaveEvery = 300 + 2;
const std::map<std::string, std::optional<std::string>> kEnv = {{"SDL_AUDIODRIVER", "dummy"}};

int killsWanted() {
    const char* n = std::getenv("CORALNEST_CRASH_KILLS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 110;
}

SavedState dumpOf(const std::string& dataDir) {
    const RunResult r = runGame({"store", "dump", "--data-dir", dataDir});
    EXPECT_EQ(r.exitCode, 0) << "the store opens after a kill:\n" << r.err;
    return parseDump(r.out);
}

std::size_t completeSaves(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::size_t n = 0;
    while (std::getline(in, line) && !in.eof()) n += line.rfind("save\t", 0) == 0;
    return n;
}

// Whether the saves of one run kept to the five-second rule, with a reason when not.
std::string checkSpacing(const SaveLog& log) {
    long lastSave = -1;
    for (const SaveGroup& g : log.groups) {
        // The periodic save writes the balances with the rest; single sets in between do not count.
        if (!(g.has("key-money") && g.has("key-exp") && g.has("key-coin"))) continue;
        if (lastSave >= 0 && g.clock - lastSave > kSaveEvery)
            return "save " + std::to_string(g.seq) + " came " + std::to_string(g.clock - lastSave) +
                   " save-clock frames after the one before";
        lastSave = g.clock;
    }
    if (lastSave >= 0 && !log.ticks.empty() && log.ticks.back().clock - lastSave > kSaveEvery)
        return std::to_string(log.ticks.back().clock - lastSave) + " save-clock frames passed after the last save";
    return "";
}

TEST(CrashSafety, KilledAtRandomTheGameAlwaysRestartsFromACompletedSave) {
    TempDir dir;
    const std::string data = dir.file("d");
    std::mt19937 rng(20160105);
    SavedState verified;  // a fresh install
    int atEnd = 0, beforeLast = 0, either = 0, onSave = 0, saves = 0;
    const int kills = killsWanted();
    for (int i = 0; i < kills; ++i) {
        const std::string log = dir.file("save-" + std::to_string(i) + ".log");
        const bool killOnSave = i % 3 == 2;
        std::vector<std::string> args = {"--no-render",
                                         "--autoplay",
                                         "--sandbox-store",
                                         "--seed",
                                         std::to_string(1000 + i),
                                         "--date",
                                         "5/1/2016",
                                         "--data-dir",
                                         data,
                                         "--save-log",
                                         log,
                                         "--start",
                                         i % 4 == 0 ? "home" : "play"};
        std::map<std::string, std::optional<std::string>> env = kEnv;
        // Each logged group then waits a moment before it lands: the kill falls inside a save.
        if (killOnSave) env["CORALNEST_SAVE_LOG_PAUSE_US"] = "20000";
        {
            Child game(CORALNEST_BINARY, args, env, dir.file("out.txt"), dir.file("err.txt"));
            ASSERT_TRUE(game.started());
            if (killOnSave) {
                // Right after the game has logged a group: the group has not landed yet.
                const std::size_t before = std::uniform_int_distribution<std::size_t>(1, 20)(rng);
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (completeSaves(log) < before && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                ++onSave;
            } else {
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(std::uniform_int_distribution<int>(60, 500)(rng)));
            }
            game.signal(SIGKILL);
            EXPECT_EQ(game.wait(), -1) << "run " << i << " ended before it was killed:\n"
                                       << readText(dir.file("err.txt"));
        }

        const SavedState now = dumpOf(data);
        const SaveLog saveLog = parseSaveLog(readText(log));
        const std::size_t n = saveLog.groups.size();
        saves += int(n);
        const SavedState all = applied(verified, saveLog.groups, n);
        const SavedState allButLast = n > 0 ? applied(verified, saveLog.groups, n - 1) : all;
        if (now == all && now == allButLast) {
            ++either;  // the last save changed nothing
        } else if (now == all) {
            ++atEnd;
        } else if (n > 0 && now == allButLast) {
            ++beforeLast;
        } else {
            FAIL() << "run " << i << " (" << n << " saves logged): the saved game is not the one of a completed save.\n"
                   << "differences from the last logged save:\n"
                   << difference(now, all);
        }
        const std::string spacing = checkSpacing(saveLog);
        EXPECT_TRUE(spacing.empty()) << "run " << i << ": " << spacing;
        verified = now;
    }
    std::printf(
        "%d kills (%d right after a save was logged): %d restarted from the last logged save, %d from the one "
        "before it, %d from a last save that changed nothing; %d saves in all\n",
        kills, onSave, atEnd, beforeLast, either, saves);
    // The runs did play: progress was saved along the way.
    EXPECT_GT(saves, kills);
    EXPECT_GT(beforeLast, 0) << "kills inside a save restart from the save before it";
    EXPECT_NE(verified.find("fish-diary-1-0"), verified.end());
}

TEST(CrashSafety, ADamagedStoreIsMovedAsideAndTheGameStarts) {
    TempDir dir;
    const std::string data = dir.file("d"), file = data + "/coralnest.db";
    std::mt19937 rng(7);
    // A saved game to damage: a short session that ends normally.
    ASSERT_EQ(runGame({"--no-render", "--autoplay", "--frames", "1500", "--start", "play", "--data-dir", data}, kEnv)
                  .exitCode,
              0);
    struct Damage {
        const char* what;
        bool cut;  // true: cut short; false: garbage written over the start
    } damages[] = {{"cut short", true}, {"cut short", true}, {"overwritten", false}, {"overwritten", false}};
    int n = 0;
    for (const Damage& d : damages) {
        const SavedState before = dumpOf(data);  // the last connection folds the write-ahead log into the file
        const auto size = std::filesystem::file_size(file);
        ASSERT_GT(size, 4096u);
        std::string bytes = readText(file);
        if (d.cut) {
            bytes.resize(std::uniform_int_distribution<std::size_t>(1, std::size_t(size) - 1)(rng));
        } else {
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, 99)(rng);
            for (std::size_t i = at; i < at + 512 && i < bytes.size(); ++i) bytes[i] = char(rng());
        }
        hosttest::writeText(file, bytes);

        const RunResult r = runGame({"--no-render", "--autoplay", "--frames", "600", "--start", "play", "--save-log",
                                     dir.file("save.log"), "--data-dir", data},
                                    kEnv);
        ASSERT_EQ(r.exitCode, 0) << d.what << ":\n" << r.err;
        const std::string aside = file + ".corrupt-" + std::to_string(++n);
        EXPECT_NE(r.err.find("moved it to " + aside), std::string::npos) << d.what << ":\n" << r.err;
        EXPECT_EQ(readText(aside), bytes) << "the damaged file is kept as it was";
        // The fresh store holds what this run saved over the keys read from the damaged file, as they were.
        const SaveLog log = parseSaveLog(readText(dir.file("save.log")));
        EXPECT_FALSE(log.groups.empty());
        const SavedState saved = applied({}, log.groups, log.groups.size());
        const SavedState now = dumpOf(data);
        for (const auto& [key, value] : now) {
            const auto it = saved.find(key);
            const auto old = before.find(key);
            if (it != saved.end()) {
                EXPECT_EQ(value, it->second) << d.what << ": " << key;
            } else {
                EXPECT_TRUE(old != before.end() && old->second == value) << d.what << ": " << key;
            }
        }
        for (const auto& [key, value] : saved) EXPECT_EQ(now.count(key), 1u) << d.what << ": " << key;
        // Garbage over the header and the schema spares the pages of rows: every key comes back.
        if (!d.cut) {
            for (const auto& [key, value] : before) EXPECT_EQ(now.count(key), 1u) << d.what << ": " << key;
        }
    }
}

// Kills over the first second of a start on a damaged store, many of them
// inside the salvage itself: whenever the game is killed, the next start
// ends with every key the salvage finds in the store (never a new game), the
// damaged file and its log set aside once, unchanged.
//
// CORALNEST_SALVAGE_KILLS=N runs N kills instead of the default.
TEST(CrashSafety, KilledDuringTheSalvageOfADamagedStoreNothingFoundIsLost) {
    const char* wanted = std::getenv("CORALNEST_SALVAGE_KILLS");
    const int kills = wanted && std::atoi(wanted) > 0 ? std::atoi(wanted) : 200;
    TempDir dir;
    const std::string data = dir.file("d"), file = data + "/coralnest.db";
    std::mt19937 rng(26);
    const std::vector<std::string> start = {"--no-render", "--start",  "home",       "--seed", "5",
                                            "--date",      "5/1/2016", "--data-dir", data};
    // A played store, played again and killed mid-game: its newest saves are
    // still in its log, and the page with the header is only in the file.
    ASSERT_EQ(
        runGame({"--no-render", "--autoplay", "--frames", "600", "--start", "play", "--data-dir", data}, kEnv).exitCode,
        0);
    {
        Child game(CORALNEST_BINARY, {"--no-render", "--autoplay", "--start", "play", "--data-dir", data}, kEnv,
                   dir.file("out.txt"), dir.file("err.txt"));
        ASSERT_TRUE(game.started());
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        game.signal(SIGKILL);
        game.wait();
    }
    const std::string log = readText(file + "-wal");
    ASSERT_GT(log.size(), 32u) << "saves are in the log";
    std::string damaged = readText(file);
    damaged[21] = char(0x41);  // the header's payload fraction: SQLite refuses the file
    hosttest::writeText(file, damaged);
    std::map<std::string, std::string> original;
    for (const char* suffix : {"", "-wal", "-shm"})
        if (std::filesystem::exists(file + suffix)) original[suffix] = readText(file + suffix);
    auto restore = [&] {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        for (const auto& [suffix, bytes] : original) hosttest::writeText(file + suffix, bytes);
    };
    // What an uninterrupted salvage finds.
    restore();
    std::vector<std::string> once = start;
    once.insert(once.end(), {"--frames", "1"});
    ASSERT_EQ(runGame(once, kEnv).exitCode, 0);
    const SavedState found = dumpOf(data);
    ASSERT_GT(found.size(), 20u);

    int beforeTheMove = 0, finishedLater = 0;
    for (int i = 0; i < kills; ++i) {
        restore();
        {
            Child game(CORALNEST_BINARY, start, kEnv, dir.file("out.txt"), dir.file("err.txt"));
            ASSERT_TRUE(game.started());
            // Half the kills in the first 40 ms, where the salvage runs; the rest over the second.
            const int us = i % 2 == 0 ? std::uniform_int_distribution<int>(0, 40000)(rng)
                                      : std::uniform_int_distribution<int>(0, 1000000)(rng);
            std::this_thread::sleep_for(std::chrono::microseconds(us));
            game.signal(SIGKILL);
            game.wait();
        }
        beforeTheMove += !std::filesystem::exists(file + ".corrupt-1");
        finishedLater += std::filesystem::exists(file + ".salvage");
        const RunResult next = runGame(once, kEnv);
        ASSERT_EQ(next.exitCode, 0) << "kill " << i << ":\n" << next.err;
        const SavedState now = dumpOf(data);
        for (const auto& [key, value] : found) {
            const auto it = now.find(key);
            ASSERT_TRUE(it != now.end() && it->second == value)
                << "kill " << i << " after the start lost " << key << ":\n"
                << next.err;
        }
        for (const auto& [suffix, bytes] : original)
            ASSERT_TRUE(readText(file + ".corrupt-1" + suffix) == bytes)
                << "kill " << i << ": corrupt-1" << suffix << " is not the damaged file as it was:\n"
                << next.err;
        ASSERT_FALSE(std::filesystem::exists(file + ".corrupt-2")) << "kill " << i << ": salvaged twice";
    }
    std::printf("%d kills: %d before the damaged file was set aside, %d in the middle of the moves\n", kills,
                beforeTheMove, finishedLater);
}

}  // namespace

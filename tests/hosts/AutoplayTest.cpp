// The playing bot: what it does shows in the saved game, a recorded bot
// session replays to the same end, and its aim leads moving fish.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "HostRun.h"
#include "hosts/AutoplayAim.h"

using hosttest::describe;
using hosttest::runGame;
using hosttest::RunResult;
using hosttest::TempDir;

namespace {

std::map<std::string, std::string> dump(const std::string& dataDir) {
    const RunResult r = runGame({"store", "dump", "--data-dir", dataDir});
    EXPECT_EQ(r.exitCode, 0) << describe(r);
    std::map<std::string, std::string> values;
    std::istringstream lines(r.out);
    std::string key, type, value;
    while (std::getline(lines, key, '\t') && std::getline(lines, type, '\t') && std::getline(lines, value))
        values[key] = value;
    return values;
}

int intOf(const std::map<std::string, std::string>& m, const std::string& key, int fallback) {
    auto it = m.find(key);
    return it == m.end() ? fallback : std::stoi(it->second);
}

// The counts of the bot's last summary line ("... 12 shots, 3 cannon changes, ...").
std::map<std::string, long> summaryCounts(const std::string& err) {
    const std::size_t at = err.rfind("autoplay: after ");
    std::map<std::string, long> counts;
    if (at == std::string::npos) return counts;
    const std::string line = err.substr(at, err.find('\n', at) - at);
    const std::regex item(R"((\d+) ([a-z][a-z -]*[a-z]))");
    for (std::sregex_iterator i(line.begin(), line.end(), item), end; i != end; ++i)
        counts[(*i)[2]] = std::stol((*i)[1]);
    return counts;
}

TEST(Autoplay, PlaysTheWholeGameFromTheFirstStart) {
    TempDir dir;
    // Four minutes of game time from a fresh install: the guide, then free play.
    const RunResult r = runGame({"--no-render", "--autoplay", "--frames", "14400", "--seed", "12", "--date", "5/1/2016",
                                 "--data-dir", dir.file("d")});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    const std::map<std::string, long> did = summaryCounts(r.err);
    ASSERT_FALSE(did.empty()) << r.err;
    for (const char* what : {"shots", "cannon changes", "items", "quest boxes", "shop visits", "buys", "boxes"})
        EXPECT_GT(did.count(what) ? did.at(what) : 0, 0) << what << "\n"
                                                         << r.err.substr(r.err.rfind("autoplay: after"));

    const auto saved = dump(dir.file("d"));
    EXPECT_EQ(intOf(saved, "key_guide", 0), 7) << "the guide was played to its end";
    int caught = 0;
    for (int kind = 1; kind <= 13; ++kind) caught += intOf(saved, "fish-diary-" + std::to_string(kind) + "-0", 0);
    EXPECT_GT(caught, 20) << "nets caught fish";
    EXPECT_GT(intOf(saved, "key-exp", 0) + intOf(saved, "key-level", 1), 1) << "catches paid experience";
    int itemsLeft = 0;
    for (int item = 1; item <= 3; ++item) itemsLeft += intOf(saved, "key-suport" + std::to_string(item), 3);
    EXPECT_LT(itemsLeft, 9) << "support items were used";
}

TEST(Autoplay, ARecordedBotSessionReplaysToTheSameSavedGame) {
    TempDir dir;
    const RunResult played = runGame({"--no-render", "--autoplay", "--frames", "5400", "--date", "5/1/2016", "--record",
                                      dir.file("bot.txt"), "--data-dir", dir.file("a")});
    ASSERT_EQ(played.exitCode, 0) << describe(played);
    const RunResult replayed = runGame({"--no-render", "--replay", dir.file("bot.txt"), "--data-dir", dir.file("b")});
    ASSERT_EQ(replayed.exitCode, 0) << describe(replayed);
    const auto a = dump(dir.file("a")), b = dump(dir.file("b"));
    EXPECT_GT(intOf(a, "fish-diary-2-0", 0) + intOf(a, "fish-diary-1-0", 0), 0) << "the bot played";
    EXPECT_EQ(a, b);
}

TEST(AutoplayAim, TheNetMeetsTheFish) {
    using host::autoplay::leadTarget;
    const eng::Vec2 gun(400, 40);
    struct Case {
        eng::Vec2 fish, velocity;
        float speed;
    } cases[] = {
        {{400, 300}, {0, 0}, 400},      // still: straight at it
        {{200, 300}, {60, 0}, 400},     // crossing
        {{600, 200}, {-120, 30}, 440},  // crossing the other way, rising
        {{400, 400}, {0, -100}, 400},   // coming at the cannon
        {{700, 420}, {90, -20}, 400},   // running away, still catchable
    };
    for (const Case& c : cases) {
        const eng::Vec2 aim = leadTarget(gun, c.speed, c.fish, c.velocity);
        // The time the bullet needs to reach the aim point is the time the fish needs.
        const float flight = aim.distance(gun) / c.speed;
        const eng::Vec2 fishThen = c.fish + c.velocity * flight;
        EXPECT_NEAR(fishThen.x, aim.x, 0.05f) << c.fish.x << "," << c.fish.y;
        EXPECT_NEAR(fishThen.y, aim.y, 0.05f) << c.fish.x << "," << c.fish.y;
    }
    // A fish faster than the bullet, swimming away: aimed where it is.
    const eng::Vec2 fast = leadTarget(gun, 100, eng::Vec2(400, 300), eng::Vec2(0, 300));
    EXPECT_FLOAT_EQ(fast.x, 400);
    EXPECT_FLOAT_EQ(fast.y, 300);
    // No speed at all: aimed where it is.
    EXPECT_FLOAT_EQ(leadTarget(gun, 0, eng::Vec2(10, 20), eng::Vec2(5, 5)).x, 10);
}

}  // namespace

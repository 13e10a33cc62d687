// A pinned session from the very first start: fixed seed, date and input, no
// drawing; the saved game it ends with is compared with a checked-in copy.
// Any change to how the game plays shows up here. When a change is meant to
// alter the result, regenerate the copy on purpose and review its diff:
//   CORALNEST_UPDATE_EXPECTED=1 build/tests/hosts_tests --gtest_filter='Pinned*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HostRun.h"

using hosttest::readText;
using hosttest::runGame;
using hosttest::RunResult;
using hosttest::TempDir;
using hosttest::writeText;

namespace {

const std::string kExpectedDir = CORALNEST_SOURCE_DIR "/tests/hosts/expected/";

void expectMatches(const std::string& name, const std::string& actual) {
    const std::string path = kExpectedDir + name;
    if (std::getenv("CORALNEST_UPDATE_EXPECTED")) {
        writeText(path, actual);
        GTEST_SKIP() << "wrote " << path;
    }
    const std::string expected = readText(path);
    ASSERT_FALSE(expected.empty()) << path << " is missing; make it with CORALNEST_UPDATE_EXPECTED=1";
    EXPECT_EQ(actual, expected) << "the pinned session now ends differently; if that is intended, regenerate " << path
                                << " with CORALNEST_UPDATE_EXPECTED=1 and check its diff";
}

TEST(Pinned, FirstSessionEndsInTheCheckedInSavedGame) {
    // From the very first start: the home menu, the whole first-play guide (the
    // net, the cannon change, the bomb, the reminder), the day's free money, a
    // minute of shooting, the shop (a damage level, the refill good), and the
    // pause dialog's menu button back to the home menu.
    TempDir dir;
    const RunResult r = runGame({"--no-render", "--frames", "3100", "--seed", "20160105", "--date", "5/1/2016",
                                 "--script", kExpectedDir + "first-session-input.txt", "--data-dir", dir.file("d")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const RunResult d = runGame({"store", "dump", "--data-dir", dir.file("d")});
    ASSERT_EQ(d.exitCode, 0) << d.err;
    // What the session is about, whatever the exact numbers.
    for (const char* line :
         {"key_guide\tint\t7\n", "DAME_GUN_LEVEL1\tint\t2\n", "key-suport4\tint\t1\n", "money-reborn\tint\t225\n"})
        EXPECT_NE(d.out.find(line), std::string::npos) << line << "\n" << d.out;
    expectMatches("first-session.txt", d.out);
}

}  // namespace

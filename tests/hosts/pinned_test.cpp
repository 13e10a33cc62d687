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

// Home menu, the play button, the day's free-money box, shots across the sea,
// the pause dialog opened and closed with the back key, then on playing.
const char* const kFirstSession =
    "200 tap 255 215\n"
    "260 tap 400 240\n"
    "300 tap 420 300\n"
    "320 tap 200 350\n"
    "340 tap 600 300\n"
    "380 tap 500 420\n"
    "400 key back\n"
    "430 key back\n"
    "500 tap 300 260\n"
    "700 tap 650 330\n"
    "900 tap 120 300\n";

void expectMatches(const std::string& name, const std::string& actual) {
    const std::string path = kExpectedDir + name;
    if (std::getenv("CORALNEST_UPDATE_EXPECTED")) {
        writeText(path, actual);
        GTEST_SKIP() << "wrote " << path;
    }
    const std::string expected = readText(path);
    ASSERT_FALSE(expected.empty()) << path << " is missing; make it with CORALNEST_UPDATE_EXPECTED=1";
    EXPECT_EQ(actual, expected) << "the pinned session now ends differently; if that is intended, regenerate "
                                << path << " with CORALNEST_UPDATE_EXPECTED=1 and check its diff";
}

TEST(Pinned, FirstSessionEndsInTheCheckedInSavedGame) {
    TempDir dir;
    writeText(dir.file("s.txt"), kFirstSession);
    const RunResult r = runGame({"--no-render", "--frames", "1200", "--seed", "20160105", "--date", "5/1/2016",
                                 "--script", dir.file("s.txt"), "--data-dir", dir.file("d")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const RunResult d = runGame({"store", "dump", "--data-dir", dir.file("d")});
    ASSERT_EQ(d.exitCode, 0) << d.err;
    expectMatches("first-session.txt", d.out);
}

}  // namespace

// Recording a session and playing it back: the replay ends in the recorded
// state (saved game and last frame), and unusable recordings are refused
// before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "HostRun.h"
#include "engine/Script.h"

using hosttest::contains;
using hosttest::describe;
using hosttest::readText;
using hosttest::runGame;
using hosttest::RunResult;
using hosttest::TempDir;
using hosttest::writeText;

namespace {

// "frame-hash: <hex> WxH" from a run's output, "" when it printed none.
std::string frameHash(const RunResult& r) {
    const std::size_t at = r.out.find("frame-hash: ");
    // The text runs from the label to the end of its line, without the newline. If no newline
    // follows, the length is huge and substr stops at the end of the output.
    return at == std::string::npos ? "" : r.out.substr(at, r.out.find('\n', at) - at);
}

// Reads the save through the game's own dump command, so two saves are compared by their keys and
// values and not by the bytes of the database file.
std::string dump(const std::string& dataDir) {
    const RunResult r = runGame({"store", "dump", "--data-dir", dataDir});
    EXPECT_EQ(r.exitCode, 0) << describe(r);
    return r.out;
}

// From the home menu into play: the play button, the day's free-money box,
// shots at the sea (held, dragged and tapped), the back key twice, and a trip
// to the background and back.
const char* const kSession =
    "200 tap 255 215\n"
    "260 tap 400 240\n"
    "300 tap 420 300\n"
    "320 tap 200 350\n"
    "340 down 600 300\n"
    "344 move 610 320\n"
    "350 up 610 320\n"
    "380 tap 500 420\n"
    "400 key back\n"
    "430 key back\n"
    "450 deactivate\n"
    "470 activate\n"
    "500 tap 300 260\n";
// Kept as text because it goes straight into the argument list. The last input is at frame 500,
// which leaves 60 frames for its effects to play out.
constexpr const char* kFrames = "560";

// Small pictures keep the drawing cheap; the hash covers every pixel.
const std::vector<std::string> kDrawn = {"--headless", "--size", "200x120", "--frame-hash"};

// The first list is taken by value, so extending it leaves the shared kDrawn unchanged.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A saved game past the first-play guide, so fish swim and shots cost money.
void prepareSavedGame(const std::string& dataDir) {
    ASSERT_EQ(runGame({"store", "set", "--data-dir", dataDir, "key_guide", "int", "7"}).exitCode, 0);
    ASSERT_EQ(runGame({"store", "set", "--data-dir", dataDir, "FIRST_TIME_GAME", "bool", "false"}).exitCode, 0);
}

TEST(Replay, EndsInTheRecordedSavedGameAndLastFrame) {
    TempDir dir;
    writeText(dir.file("s.txt"), kSession);
    // Three folders with the same starting save: a is recorded, b is replayed, and c plays with
    // another seed. A shared folder would let one run's result become the next one's start.
    for (const char* d : {"a", "b", "c"}) prepareSavedGame(dir.file(d));
    const RunResult recorded =
        runGame(with(kDrawn, {"--frames", kFrames, "--seed", "4242", "--date", "5/1/2016", "--script",
                              dir.file("s.txt"), "--record", dir.file("rec.txt"), "--data-dir", dir.file("a")}));
    ASSERT_EQ(recorded.exitCode, 0) << describe(recorded);
    // Two runs that both printed no hash would compare as equal, so an empty one is ruled out
    // first.
    ASSERT_FALSE(frameHash(recorded).empty()) << recorded.out;
    const std::string recordedDump = dump(dir.file("a"));
    // Makes sure that the taps really led into play; a session stuck in the menu would replay
    // correctly and prove little.
    ASSERT_TRUE(contains(recordedDump, "count-diary\tint\t0")) << "the session reached the play scene";

    // Neither frame count, seed, date nor script is passed, so the replay has to take them all
    // from the recording.
    const RunResult replayed = runGame(with(
        kDrawn, {"--replay", dir.file("rec.txt"), "--record", dir.file("again.txt"), "--data-dir", dir.file("b")}));
    ASSERT_EQ(replayed.exitCode, 0) << describe(replayed);
    // The hash compares the last picture and the dump below compares the save, so a difference
    // that shows in only one of them is still noticed.
    EXPECT_EQ(frameHash(replayed), frameHash(recorded));
    EXPECT_EQ(dump(dir.file("b")), recordedDump);
    EXPECT_TRUE(contains(replayed.err, "ran " + std::string(kFrames) + " frames")) << replayed.err;
    // Recording the replay gives the same recording (the clock and every input included).
    EXPECT_EQ(readText(dir.file("again.txt")), readText(dir.file("rec.txt")));

    // The comparison can fail: the same input with another seed ends elsewhere.
    const RunResult other = runGame(with(kDrawn, {"--frames", kFrames, "--seed", "4243", "--date", "5/1/2016",
                                                  "--script", dir.file("s.txt"), "--data-dir", dir.file("c")}));
    ASSERT_EQ(other.exitCode, 0) << describe(other);
    // The seeds differ by just one, 4242 against 4243, and everything else is the same, so the
    // changed picture comes from the seed alone.
    EXPECT_NE(frameHash(other), frameHash(recorded));
}

TEST(Replay, RecordingSaysWhatTheRunDependedOn) {
    TempDir dir;
    writeText(dir.file("s.txt"), "5 tap 400 240\n");
    // 29/2/2016 is a real date because 2016 is a leap year, so the recording must carry a leap day
    // through unchanged.
    const RunResult r = runGame({"--no-render", "--frames", "30", "--seed", "9", "--date", "29/2/2016", "--start",
                                 "play", "--sandbox-store", "--script", dir.file("s.txt"), "--record",
                                 dir.file("rec.txt"), "--data-dir", dir.file("d")});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    const std::string text = readText(dir.file("rec.txt"));
    const eng::ScriptParseResult rec = eng::parseScript(text);
    ASSERT_TRUE(rec.ok) << rec.error;
    std::map<std::string, std::string> header(rec.header.begin(), rec.header.end());
    EXPECT_EQ(header["seed"], "9");
    EXPECT_EQ(header["date"], "29/2/2016");
    EXPECT_EQ(header["start"], "play");
    EXPECT_EQ(header["sandbox-store"], "yes");
    // The clock differs from run to run, so only its presence can be checked.
    EXPECT_FALSE(header["clock"].empty());
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // beginning of the text: "10 keys" would not pass.
    EXPECT_EQ(header["saved-state"].rfind("0 keys ", 0), 0u) << "a fresh data folder: " << header["saved-state"];
    const std::string end = "\n# frames: 30\n";
    // The frame count has to be the last line. The length is compared first because the
    // subtraction would wrap around for a shorter text.
    EXPECT_TRUE(text.size() > end.size() && text.substr(text.size() - end.size()) == end) << text;
}

TEST(Replay, RefusesADataFolderWithAnotherSavedGame) {
    TempDir dir;
    writeText(dir.file("s.txt"), "5 tap 400 240\n");
    // The recording starts from an empty folder, while folder b gets one key, so the two starting
    // states cannot match.
    ASSERT_EQ(runGame({"--no-render", "--frames", "20", "--start", "play", "--script", dir.file("s.txt"), "--record",
                       dir.file("rec.txt"), "--data-dir", dir.file("a")})
                  .exitCode,
              0);
    ASSERT_EQ(runGame({"store", "set", "--data-dir", dir.file("b"), "key-money", "int", "777"}).exitCode, 0);
    // Taken before the attempt, so that a refusal which had already changed something would show.
    const std::string before = dump(dir.file("b"));
    const RunResult r = runGame({"--no-render", "--replay", dir.file("rec.txt"), "--data-dir", dir.file("b")});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(contains(r.err, "not the one the recording started from")) << r.err;
    EXPECT_EQ(dump(dir.file("b")), before) << "a refused replay leaves the saved game alone";
}

TEST(Replay, RefusesUnusableRecordingsBeforeAnythingRuns) {
    TempDir dir;
    writeText(dir.file("plain.txt"), "5 tap 400 240\n");
    writeText(dir.file("broken.txt"), "# seed: 1\n# date: 5/1/2016\n# version: 0.1.0\n5 tap 400\n");
    writeText(dir.file("badstart.txt"), "# seed: 1\n# date: 5/1/2016\n# version: 0.1.0\n# start: shop\n");
    writeText(dir.file("baddate.txt"), "# seed: 1\n# date: 31/2/2016\n# version: 0.1.0\n");
    // The clock is the largest signed 64-bit number: it can be read as a number, yet it has to be
    // refused as a time.
    writeText(dir.file("hugeclock.txt"),
              "# seed: 1\n# date: 5/1/2016\n# version: 0.1.0\n# clock: 9223372036854775807\n");
    std::filesystem::create_directory(dir.file("folder"));
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--replay", dir.file("plain.txt")}, "lacks the seed"},
        {{"--replay", dir.file("broken.txt")}, "line 4"},
        {{"--replay", dir.file("badstart.txt")}, "unknown start scene"},
        {{"--replay", dir.file("baddate.txt")}, "bad seed or date"},
        {{"--replay", dir.file("missing.txt")}, "cannot read the recording"},
        {{"--replay", dir.file("hugeclock.txt")}, "bad clock"},
        {{"--replay", dir.file("folder")}, "is a folder"},
        {{"--replay", "/dev/zero"}, "larger than the limit"},
        {{"--replay", dir.file("plain.txt"), "--script", dir.file("plain.txt")}, "cannot be used with --script"},
        {{"--replay", dir.file("plain.txt"), "--autoplay"}, "cannot be used with --autoplay"},
        {{"--frame-hash"}, "--frame-hash needs drawing"},
    };
    for (const Case& c : cases) {
        // --no-render comes first in every case, and it is also what makes --frame-hash impossible
        // in the last one.
        std::vector<std::string> args = {"--no-render", "--data-dir", dir.file("d")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = runGame(args);
        // The exit code is checked exactly, since a crash or an ordinary failure would also be
        // non-zero.
        EXPECT_EQ(r.exitCode, 2) << c.says << "\n" << describe(r);
        EXPECT_TRUE(contains(r.err, c.says)) << c.says << "\n" << r.err;
    }
    // All the cases share this folder, so one check after the loop covers them all.
    EXPECT_FALSE(std::filesystem::exists(dir.file("d/coralnest.db"))) << "nothing ran, nothing was saved";
}

TEST(Replay, RecordingCutOffByACrashPlaysToItsLastInput) {
    TempDir dir;
    // What a killed session leaves: the header and the inputs so far, no end line.
    writeText(dir.file("cut.txt"), "# seed: 5\n# date: 5/1/2016\n# version: " CORALNEST_VERSION
                                   "\n# start: play\n"
                                   "10 tap 400 240\n47 tap 300 200\n");
    // The header takes its version from the build, so this recording matches the binary that plays
    // it; the missing end line is the only thing unusual about it.
    const RunResult r = runGame({"--no-render", "--replay", dir.file("cut.txt"), "--data-dir", dir.file("d")});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_TRUE(contains(r.err, "has no end line")) << r.err;
    // With no recorded length, the last input sets it: frames count from 0, so reaching the tap at
    // frame 47 takes 48 frames.
    EXPECT_TRUE(contains(r.err, "ran 48 frames")) << r.err;
}

}  // namespace

// End-to-end runs of the coralnest binary.
#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "HostRun.h"
#include "engine/Script.h"

using hosttest::contains;
using hosttest::describe;
using hosttest::fileExists;
using hosttest::readText;
using hosttest::runGame;
using hosttest::RunResult;
using hosttest::TempDir;
using hosttest::writeText;

namespace {

// A picture of a game screen, not an empty or single-colour buffer.
void expectGamePicture(const std::string& path, int width, int height) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    // A failed ASSERT leaves just this helper, and the test that called it goes on. It stands
    // first because the size and colour checks below mean nothing without decoded pixels.
    ASSERT_TRUE(hosttest::loadPng(path, rgba, w, h)) << path << " is not a PNG";
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    double spread = 0;
    std::size_t colours = 0;
    hosttest::pictureStats(rgba, spread, colours);
    // A picture of one colour has a spread of 0. The limit of 8 on the 0..255 scale asks for
    // visible contrast without fixing any exact pixel.
    EXPECT_GT(spread, 8.0) << "brightness hardly varies: a blank frame";
    // Spread alone is not enough: a frame half black and half white has a spread of about 127 but
    // just two colours, and fails here.
    EXPECT_GT(colours, 50u) << "too few colours for a drawn scene";
}

// No display, no drawing driver: what a desktop start on a server sees.
const std::map<std::string, std::optional<std::string>> kNoDisplay = {
    {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};

// Neither --size nor a ready data folder is given, so this run also pins the default picture size,
// 800 x 480, and that the game makes its folder itself.
TEST(Host, HeadlessRunWritesAScreenshotOfTheGame) {
    TempDir dir;
    const std::string shot = dir.file("out.png");
    const RunResult r = runGame({"--headless", "--frames", "60", "--screenshot", shot, "--data-dir", dir.file("data")});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    expectGamePicture(shot, 800, 480);
    EXPECT_TRUE(fileExists(dir.file("data/coralnest.db"))) << "the data folder and store are made";
}

TEST(Host, ScreenshotHasTheAskedSizeAndScriptScreenshotsAreTaken) {
    TempDir dir;
    const std::string early = dir.file("early.png"), last = dir.file("last.png");
    writeText(dir.file("s.txt"), "# two pictures\n5 screenshot " + early + "\n");
    // The script's picture is due at frame 5, well inside the 20 frames, while --screenshot gives
    // the second one. Both must follow --size, so the size cannot be applied to one of the two
    // ways alone.
    const RunResult r = runGame({"--headless", "--size", "400x240", "--frames", "20", "--script", dir.file("s.txt"),
                                 "--screenshot", last, "--data-dir", dir.file("d")});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    expectGamePicture(early, 400, 240);
    expectGamePicture(last, 400, 240);
}

TEST(Host, StoreSetAndDumpRoundTrip) {
    TempDir dir;
    const std::string d = dir.file("data");
    const std::vector<std::vector<std::string>> sets = {
        {"key-money", "int", "-2147483648"},
        {"KRVX_SOUND", "bool", "false"},
        {"date-time-index0", "string", "5/1/2016"},
        {"key-coin", "int", "10"},
        {"note", "string", "tab\there"},
        {"key-coin", "int", "12"},  // overwrite
    };
    // Each set is a process of its own, so the values must last from one run to the next through
    // the file. That is also how the second key-coin, 12, meets the 10 saved by an earlier run.
    for (const auto& s : sets) {
        std::vector<std::string> args = {"store", "set", "--data-dir", d};
        args.insert(args.end(), s.begin(), s.end());
        const RunResult r = runGame(args);
        ASSERT_EQ(r.exitCode, 0) << s[0] << ": " << describe(r);
    }
    const RunResult dump = runGame({"store", "dump", "--data-dir", d});
    ASSERT_EQ(dump.exitCode, 0) << describe(dump);
    // The dump is in key order, not in the order of the sets, with capitals before small letters.
    // The tab inside the note comes out as a backslash and a t, because a real tab separates the
    // fields and would split the value.
    EXPECT_EQ(dump.out,
              "KRVX_SOUND\tbool\tfalse\n"
              "date-time-index0\tstring\t5/1/2016\n"
              "key-coin\tint\t12\n"
              "key-money\tint\t-2147483648\n"
              "note\tstring\ttab\\there\n");
    // Dumping a folder with no save lists nothing and makes nothing.
    const RunResult empty = runGame({"store", "dump", "--data-dir", dir.file("none")});
    EXPECT_EQ(empty.exitCode, 0) << describe(empty);
    EXPECT_EQ(empty.out, "");
    // Reading must leave no trace: the folder named here did not exist before the dump and must
    // not exist after it.
    EXPECT_FALSE(fileExists(dir.file("none")));
    // Nor does the empty database a first start killed before its first commit leaves.
    std::filesystem::create_directories(dir.file("killed"));
    writeText(dir.file("killed/coralnest.db"), "");
    const RunResult killed = runGame({"store", "dump", "--data-dir", dir.file("killed")});
    EXPECT_EQ(killed.exitCode, 0) << describe(killed);
    EXPECT_EQ(killed.out, "");
}

// The list mixes missing words, unknown commands, values that do not fit their type and surplus
// arguments. 4294967296 is 2^32, which would turn into 0 if it were cut to 32 bits instead of
// being refused.
TEST(Host, StoreCommandRejectsBadInputAndSavesNothing) {
    TempDir dir;
    const std::string d = dir.file("data");
    const std::vector<std::vector<std::string>> bad = {
        {"store"},
        {"store", "list", "--data-dir", d},
        {"store", "set", "--data-dir", d, "k", "int"},
        {"store", "set", "--data-dir", d, "k", "int", "12abc"},
        {"store", "set", "--data-dir", d, "k", "int", "4294967296"},
        {"store", "set", "--data-dir", d, "k", "bool", "yes"},
        {"store", "set", "--data-dir", d, "k", "float", "1.5"},
        {"store", "set", "--data-dir", d, "", "int", "1"},
        {"store", "set", "--data-dir", d, "k", "int", "1", "extra"},
        {"store", "dump", "--data-dir"},
        {"store", "dump", "--data-dir", d, "--verbose"},
    };
    for (const auto& args : bad) {
        const RunResult r = runGame(args);
        std::string line;
        for (const auto& a : args) line += a + " ";
        EXPECT_NE(r.exitCode, 0) << line;
        EXPECT_FALSE(r.err.empty()) << line << ": no message";
    }
    // The cases that name a data folder share this one, so a single check after the loop catches a
    // write by any of them.
    EXPECT_FALSE(fileExists(d + "/coralnest.db"));
}

// Dates are day/month/year: 31/2/2020 fails because February has no 31st, 1/13/2020 because there
// is no 13th month, and 2020-01-05 because of its form.
TEST(Host, BadArgumentsExitNonZeroNamingTheProblem) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        // For the file cases this is just the last part of the path, since the temporary folder in
        // front of it differs from run to run.
        const char* named;  // what the message must mention
    };
    const std::vector<Case> cases = {
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--frames"}, "--frames"},
        {{"--seed", "1x"}, "--seed"},
        {{"--size", "0x480"}, "--size"},
        {{"--size", "800"}, "--size"},
        {{"--size", "99999x10"}, "--size"},
        {{"--date", "31/2/2020"}, "--date"},
        {{"--date", "1/13/2020"}, "--date"},
        {{"--date", "2020-01-05"}, "--date"},
        {{"--start", "shop"}, "--start"},
        {{"--scale", "3"}, "--scale"},
        {{"--bogus"}, "--bogus"},
        {{"play"}, "play"},
        {{"--headless=yes"}, "--headless"},
        {{"--no-render", "--screenshot", dir.file("x.png")}, "--screenshot"},
        {{"--assets", dir.file("no-such-folder")}, "no-such-folder"},
        {{"--script", dir.file("no-such-script")}, "no-such-script"},
        {{"--record", dir.file("no-such-folder/rec.txt")}, "rec.txt"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // The case's own arguments stay in front, so the bare --frames is followed by --data-dir
        // and not by the end of the command line. The message must still name --frames.
        args.insert(args.end(), {"--data-dir", dir.file("data"), "--no-render"});
        const RunResult r = runGame(args);
        EXPECT_NE(r.exitCode, 0) << c.named;
        EXPECT_TRUE(contains(r.err, c.named)) << c.named << ": " << r.err;
    }
    // The refusal of --screenshot together with --no-render has to come before any picture file is
    // made.
    EXPECT_FALSE(fileExists(dir.file("x.png")));
}

TEST(Host, HelpPrintsTheCommandLine) {
    // Help that was asked for is no error: it ends with 0 and is looked for on stdout, not on
    // stderr.
    const RunResult r = runGame({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option :
         {"--data-dir", "--headless", "--no-render", "--script", "--record", "--start", "store dump", "store set"})
        EXPECT_TRUE(contains(r.out, option)) << option;
}

TEST(Host, MalformedScriptStopsTheRunBeforeAnythingPlays) {
    // In order: a frame that is no number, a tap without its y, an unknown command, a purchase
    // without its second number, and an unknown key.
    const std::vector<std::string> badLines = {"ten tap 1 2", "5 tap 100", "5 fly 1 2", "5 purchase 1", "5 key home"};
    for (const auto& bad : badLines) {
        TempDir dir;
        writeText(dir.file("s.txt"), "# comment\n1 tap 10 10\n" + bad + "\n9 key back\n");
        const RunResult r =
            runGame({"--no-render", "--frames", "10", "--script", dir.file("s.txt"), "--data-dir", dir.file("data")});
        EXPECT_NE(r.exitCode, 0) << bad;
        // The bad line follows a comment and a valid tap, so the count in the message must include
        // comment lines: 1 for the comment, 2 for the tap, 3 for the bad one.
        EXPECT_TRUE(contains(r.err, "line 3")) << bad << ": " << r.err;
        EXPECT_FALSE(fileExists(dir.file("data/coralnest.db"))) << bad << ": the game started anyway";
    }
}

TEST(Host, UnusableScriptFilesAreRefusedWithExitTwo) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    const std::pair<std::string, const char*> cases[] = {
        {dir.file("folder"), "is a folder"},
        {"/dev/zero", "larger than the limit"},  // never ends: read up to the limit only
        {dir.file("missing.txt"), "cannot read the script"},
    };
    for (const auto& [path, says] : cases) {
        const RunResult r = runGame({"--no-render", "--frames", "5", "--script", path, "--data-dir", dir.file("d")});
        EXPECT_EQ(r.exitCode, 2) << says << "\n" << describe(r);
        EXPECT_TRUE(contains(r.err, says)) << says << "\n" << r.err;
    }
    // This check has to stay ahead of the next run, which plays on the same folder and may make
    // the store there.
    EXPECT_FALSE(fileExists(dir.file("d/coralnest.db"))) << "nothing ran";

    // A byte-order mark before the first line is not part of it.
    writeText(dir.file("bom.txt"), "\xEF\xBB\xBF# seed: 77\n2 tap 10 10\n");
    // No --seed is passed, so the 77 can come just from the script's header. Were the three mark
    // bytes kept, the first line would no longer begin with # and the header would not be
    // recognised.
    const RunResult bom =
        runGame({"--no-render", "--frames", "5", "--script", dir.file("bom.txt"), "--data-dir", dir.file("d")});
    EXPECT_EQ(bom.exitCode, 0) << describe(bom);
    EXPECT_TRUE(contains(bom.err, "seed 77 from the script")) << bom.err;
}

// Play paused (no periodic save) after some shots; a stop signal must keep
// them, exactly as going to the background does.
TEST(Host, StopSignalSavesTheGameFirstAsGoingToTheBackgroundDoes) {
    TempDir dir;
    // Both scripts are the same up to the pause at frame 100 and part at frame 110, where one goes
    // to the background and the other just leaves a mark in the log to wait for.
    const std::string shots = "30 tap 600 330\n40 tap 650 300\n50 tap 560 350\n60 tap 600 300\n100 key back\n";
    writeText(dir.file("quit.txt"), shots + "110 screenshot " + dir.file("marker.png") + "\n");
    writeText(dir.file("background.txt"), shots + "110 deactivate\n");
    // The dumps are compared whole at the end, so both folders must start with the same entries.
    // The guide value 7 is the one the bot's test expects after the guide, and the free-box key
    // carries the day given by --date below: change one and the other must follow.
    for (const char* d : {"q", "b"}) {
        ASSERT_EQ(runGame({"store", "set", "--data-dir", dir.file(d), "key_guide", "int", "7"}).exitCode, 0);
        ASSERT_EQ(runGame({"store", "set", "--data-dir", dir.file(d), "FIRST_TIME_GAME", "bool", "false"}).exitCode, 0);
        // The day's free box was handed out: nothing covers the sea.
        ASSERT_EQ(runGame({"store", "set", "--data-dir", dir.file(d), "free-box-5-1-2016", "int", "1"}).exitCode, 0);
    }
    // A fixed seed and date keep chance and the calendar from making the two saves differ.
    const std::vector<std::string> common = {"--no-render", "--start", "play", "--seed", "3", "--date", "5/1/2016"};

    std::vector<std::string> args = common;
    // This run ends by itself 20 frames after the deactivate. The other one gets no --frames, so
    // that it is still running when the signal comes.
    args.insert(args.end(), {"--script", dir.file("background.txt"), "--frames", "130", "--data-dir", dir.file("b")});
    const RunResult background = runGame(args);
    ASSERT_EQ(background.exitCode, 0) << describe(background);

    args = common;
    args.insert(args.end(), {"--script", dir.file("quit.txt"), "--data-dir", dir.file("q")});
    // Child is used here because runGame hands back a finished run, and this game has to be
    // signalled while it plays.
    hosttest::Child game(CORALNEST_BINARY, args, {}, dir.file("game.out"), dir.file("game.err"));
    ASSERT_TRUE(game.started());
    // The screenshot's log line says frame 110 has run.
    for (int i = 0; i < 600 && !contains(readText(dir.file("game.err")), "marker.png skipped"); ++i) usleep(100000);
    // The loop also ends at its limit, 600 waits of 100 ms or about a minute, so the line is
    // looked for once more. A signal sent before frame 110 could stop the game before its shots
    // were fired.
    ASSERT_TRUE(contains(readText(dir.file("game.err")), "marker.png skipped")) << readText(dir.file("game.err"));
    game.signal(SIGTERM);
    // wait gives -1 for a process killed by a signal, so 0 means the game took SIGTERM itself and
    // left in the normal way.
    EXPECT_EQ(game.wait(), 0) << readText(dir.file("game.err"));
    EXPECT_TRUE(contains(readText(dir.file("game.err")), "quitting: the game is saved first"));

    const RunResult quitDump = runGame({"store", "dump", "--data-dir", dir.file("q")});
    const RunResult backgroundDump = runGame({"store", "dump", "--data-dir", dir.file("b")});
    // Two runs in which no shot was paid for would also give equal dumps. A saved 500, which the
    // message reads as money unspent, therefore fails the test before the comparison.
    EXPECT_FALSE(contains(backgroundDump.out, "key-money\tint\t500\n")) << "the shots cost nothing?\n"
                                                                        << backgroundDump.out;
    EXPECT_EQ(quitDump.out, backgroundDump.out);
}

TEST(Host, NoRenderRunsLogicOnlyWithoutAnyGl) {
    TempDir dir;
    // The dynamic loader names every library it opens: a GL driver is loaded
    // only when a GL context is made.
    const std::map<std::string, std::optional<std::string>> trace = {{"LD_DEBUG", "files"}};
    // LD_DEBUG makes the loader write its trace to stderr, which is why the library names are
    // searched for in the same text as the game's own log.
    const RunResult logic = runGame({"--no-render", "--frames", "90", "--data-dir", dir.file("d1")}, trace);
    ASSERT_EQ(logic.exitCode, 0) << describe(logic);
    EXPECT_TRUE(contains(logic.err, "ran 90 frames")) << logic.err;
    EXPECT_FALSE(contains(logic.err, "_dri.so")) << "a GL driver was loaded";

    // The same probe sees the driver when frames are drawn.
    const RunResult drawn = runGame({"--headless", "--frames", "2", "--data-dir", dir.file("d2")}, trace);
    ASSERT_EQ(drawn.exitCode, 0) << describe(drawn);
    // This is the control for the check above: if a drawing run did not show the name either, its
    // absence from the logic run would prove nothing.
    EXPECT_TRUE(contains(drawn.err, "_dri.so"));
}

// Frames go on counting in the background while the game stands still. Frames 30 to 59 are
// skipped, 30 in all, which leaves 120 - 30 = 90; frame 60, where the activate falls, runs again.
TEST(Host, BackgroundStopsTheGameLoopUntilActivated) {
    TempDir dir;
    writeText(dir.file("s.txt"), "30 deactivate\n60 activate\n");
    const RunResult r =
        runGame({"--no-render", "--frames", "120", "--script", dir.file("s.txt"), "--data-dir", dir.file("d")});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_TRUE(contains(r.err, "ran 120 frames (90 with the game running)")) << r.err;
}

TEST(Host, RecordWritesTheSessionInTheScriptFormat) {
    TempDir dir;
    const std::string script =
        "1 tap 400 240\n"
        "3 down 10 20\n"
        "4 move 30 40\n"
        "5 up 30 40\n"
        "6 key back\n"
        "7 deactivate\n"
        "8 activate\n"
        "9 purchase 1 40\n";
    writeText(dir.file("s.txt"), script);
    // The 12 frames reach past the last event at frame 9, so each event is played and can be
    // recorded.
    const RunResult r = runGame({"--no-render", "--frames", "12", "--seed", "77", "--date", "5/1/2016", "--script",
                                 dir.file("s.txt"), "--record", dir.file("rec.txt"), "--data-dir", dir.file("d")});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    const std::string recorded = readText(dir.file("rec.txt"));
    // Both texts go through the same parser, so header lines and spacing do not matter. The tap
    // must come back as one tap: split into a down and an up, it would change the count.
    const eng::ScriptParseResult in = eng::parseScript(script), out = eng::parseScript(recorded);
    ASSERT_TRUE(out.ok) << out.error << "\n" << recorded;
    // This must be an ASSERT, because the loop uses the script's indexes on the recorded events
    // and would read past the end of a shorter record.
    ASSERT_EQ(out.events.size(), in.events.size()) << recorded;
    for (std::size_t i = 0; i < in.events.size(); ++i) {
        EXPECT_EQ(eng::formatScriptEvent(out.events[i]), eng::formatScriptEvent(in.events[i]));
        EXPECT_EQ(out.events[i].frame, in.events[i].frame);
    }
    // The map gives lookup by name. A missing header reads as an empty string through [], so the
    // comparison below fails with a message instead of throwing.
    std::map<std::string, std::string> header(out.header.begin(), out.header.end());
    EXPECT_EQ(header["seed"], "77");
    EXPECT_EQ(header["date"], "5/1/2016");
    EXPECT_EQ(header["version"], CORALNEST_VERSION);
}

// Without --seed the game picks its own. The record must carry that very number, or a replay would
// play a different game.
TEST(Host, RecordedSeedIsTheOneTheGameUsed) {
    TempDir dir;
    const RunResult r =
        runGame({"--no-render", "--frames", "3", "--record", dir.file("rec.txt"), "--data-dir", dir.file("d")});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    const eng::ScriptParseResult rec = eng::parseScript(readText(dir.file("rec.txt")));
    ASSERT_TRUE(rec.ok);
    std::map<std::string, std::string> header(rec.header.begin(), rec.header.end());
    // An empty seed has to stop the test here, since the search below would then look for just the
    // word and a space and could match by accident.
    ASSERT_FALSE(header["seed"].empty());
    EXPECT_TRUE(contains(r.err, "seed " + header["seed"])) << r.err;
}

TEST(Host, DefaultDataFolderFollowsXdgThenHome) {
    TempDir dir;
    // The two variables point to different folders, so the place where the store appears tells
    // which one was followed. HOME must stay untouched as long as XDG_DATA_HOME is set.
    const RunResult xdg =
        runGame({"--no-render", "--frames", "2"}, {{"XDG_DATA_HOME", dir.file("xdg")}, {"HOME", dir.file("home1")}});
    ASSERT_EQ(xdg.exitCode, 0) << describe(xdg);
    EXPECT_TRUE(fileExists(dir.file("xdg/coralnest/coralnest.db")));
    EXPECT_FALSE(fileExists(dir.file("home1")));

    // nullopt removes XDG_DATA_HOME from the child's environment, so a value set on the test
    // machine cannot decide the result. The game then falls back to .local/share under HOME.
    const RunResult home =
        runGame({"--no-render", "--frames", "2"}, {{"XDG_DATA_HOME", std::nullopt}, {"HOME", dir.file("home2")}});
    ASSERT_EQ(home.exitCode, 0) << describe(home);
    EXPECT_TRUE(fileExists(dir.file("home2/.local/share/coralnest/coralnest.db")));
}

TEST(Host, DamagedSaveIsKeptAsideAndTheGameStarts) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("d"));
    writeText(dir.file("d/coralnest.db"), std::string(3000, '\x7f'));
    const RunResult r = runGame({"--no-render", "--frames", "5", "--data-dir", dir.file("d")});
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    // The damaged file is compared whole, all 3000 bytes: it must be moved aside as it was, not
    // repaired, shortened or overwritten by the new store.
    EXPECT_EQ(readText(dir.file("d/coralnest.db.corrupt-1")), std::string(3000, '\x7f'));
    EXPECT_TRUE(contains(r.err, "coralnest.db.corrupt-1"));
}

TEST(Host, DesktopStartWithoutADisplayFallsBackToHeadless) {
    TempDir dir;
    auto env = kNoDisplay;
    env["SDL_AUDIODRIVER"] = "dummy";
    // No --screenshot is given, so the fallback writes its picture under a default name in the
    // working folder. Running in the temporary folder keeps it out of the source tree and lets the
    // test find it.
    const RunResult r = runGame({"--frames", "10", "--data-dir", dir.file("d")}, env, dir.path());
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    const std::string shot = dir.file("coralnest-screenshot.png");
    expectGamePicture(shot, 800, 480);
    EXPECT_TRUE(contains(r.out, shot)) << "says where the screenshot is: " << r.out;
    EXPECT_TRUE(contains(r.err, "SDL_mixer")) << "desktop sound is on: " << r.err;
}

TEST(Host, NoSoundDeviceMeansSilentPlayNotAFailure) {
    TempDir dir;
    auto env = kNoDisplay;
    // SDL cannot open a driver it does not know, which stands in for a machine without sound.
    // --headless is left out on purpose, as it is the desktop start that the test above shows
    // turning sound on.
    env["SDL_AUDIODRIVER"] = "no-such-driver";
    const RunResult r = runGame({"--frames", "5", "--screenshot", dir.file("s.png"), "--data-dir", dir.file("d")}, env);
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_TRUE(contains(r.err, "playing silently")) << r.err;
}

TEST(Host, DesktopWindowUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    // The wrapper is the program here, so its own options come first: -a picks a free server
    // number and -s passes the screen setup on. The screen is larger than the window, so 1280 x
    // 768 fits. SDL_VIDEODRIVER is removed so that a driver chosen in the caller's environment
    // does not replace the X window.
    const RunResult r = runGame({"-a", "-s", "-screen 0 1600x1000x24", CORALNEST_BINARY, "--frames", "20", "--mute",
                                 "--screenshot", dir.file("win.png"), "--data-dir", dir.file("d")},
                                {{"SDL_VIDEODRIVER", std::nullopt}}, "", "/usr/bin/xvfb-run");
    ASSERT_EQ(r.exitCode, 0) << describe(r);
    // The window the application asked for: 1280 x 768.
    expectGamePicture(dir.file("win.png"), 1280, 768);
    EXPECT_FALSE(contains(r.out, "no display")) << "it ran in a real window";
}

}  // namespace

// The design is 800 units wide, so 1000 / 800 = 1.25 keeps the 1x set and 1200 / 800 = 1.5 takes
// the 2x set; the switch lies somewhere between. At 400 / 800 = 0.5 the 2x set appears because
// --scale 2 forces it.
TEST(Host, TheDrawableSizeChoosesTheArtSetAndScaleForcesOne) {
    struct Case {
        std::vector<std::string> args;
        bool twice;  // drawn with the 2x set
    };
    const std::vector<Case> cases = {
        {{"--size", "1000x600"}, false},  // 1.25 pixels a design unit
        {{"--size", "1200x720"}, true},
        {{"--size", "1200x720", "--scale", "1"}, false},
        {{"--size", "400x240", "--scale", "2"}, true},
    };
    std::map<std::string, std::string> hashBySet;  // size and set -> frame hash
    for (const Case& c : cases) {
        TempDir dir;
        std::vector<std::string> args = {"--headless", "--frames",     "3",          "--seed",
                                         "5",          "--frame-hash", "--data-dir", dir.file("data")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = runGame(args);
        // The cases are read by position: args[1] is the size and args[3] the scale. A new case
        // must keep --size first and --scale second.
        const std::string what = c.args[1] + (c.args.size() > 2 ? " --scale " + c.args[3] : "");
        EXPECT_EQ(r.exitCode, 0) << what << ": " << r.err;
        EXPECT_EQ(contains(r.err, "content scale: the 2x set"), c.twice) << what << ": " << r.err;
        const std::size_t at = r.out.find("frame-hash: ");
        // The ASSERT guards the substr below, which throws when it is given npos as its start.
        ASSERT_NE(at, std::string::npos) << what;
        // The key joins size and set, as in "1200x720 2x", so the two runs at 1200x720 get entries
        // of their own instead of one overwriting the other.
        hashBySet[c.args[1] + (c.twice ? " 2x" : " 1x")] = r.out.substr(at, r.out.find('\n', at) - at);
    }
    // The same size drawn from the other set: other pixels.
    EXPECT_NE(hashBySet["1200x720 2x"], hashBySet["1200x720 1x"]);
}

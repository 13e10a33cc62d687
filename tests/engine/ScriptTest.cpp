// Input scripts: parsing, errors with their line numbers, and formatting back.
#include <gtest/gtest.h>

#include "engine/Script.h"

using namespace eng;

namespace {

TEST(Script, ParsesEveryKindOfEventInFrameOrder) {
    // The text mixes what a parser can trip over: a header without a space after the sign, a
    // remark without a colon, a blank line, a tab, a carriage return, a trailing remark, a path
    // with a space and a last line without a newline. Header entries count only before the first
    // event, so the late one is treated as a remark.
    const std::string text =
        "# seed: 42\n"
        "#date: 1/2/2025\n"
        "# a plain remark\n"
        "\n"
        "30 tap 400 240\n"
        "10 down 1.5 2.25   # a trailing remark\n"
        "10\tmove 3 4\r\n"
        "12 up 5 6\n"
        "40 key back\n"
        "50 deactivate\n"
        "51 activate\n"
        "60 purchase 2 -1000\n"
        "70 screenshot out/shots/first one.png\n"
        "# late: not a header\n"
        "10 tap 0 0";
    const ScriptParseResult r = parseScript(text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.header, (std::vector<std::pair<std::string, std::string>>{{"seed", "42"}, {"date", "1/2/2025"}}));
    ASSERT_EQ(r.events.size(), 10u);
    // Sorted by frame; equal frames keep their order in the file.
    std::vector<long> frames;
    std::vector<int> lines;
    for (const auto& e : r.events) {
        frames.push_back(e.frame);
        lines.push_back(e.line);
    }
    EXPECT_EQ(frames, (std::vector<long>{10, 10, 10, 12, 30, 40, 50, 51, 60, 70}));
    EXPECT_EQ(lines, (std::vector<int>{6, 7, 15, 8, 5, 9, 10, 11, 12, 13}));
    EXPECT_EQ(r.events[0].kind, ScriptEvent::Kind::Down);
    EXPECT_EQ(r.events[0].point, Vec2(1.5f, 2.25f));
    EXPECT_EQ(r.events[1].kind, ScriptEvent::Kind::Move);
    EXPECT_EQ(r.events[3].kind, ScriptEvent::Kind::Up);
    EXPECT_EQ(r.events[4].kind, ScriptEvent::Kind::Tap);
    EXPECT_EQ(r.events[5].kind, ScriptEvent::Kind::KeyBack);
    EXPECT_EQ(r.events[6].kind, ScriptEvent::Kind::Deactivate);
    EXPECT_EQ(r.events[7].kind, ScriptEvent::Kind::Activate);
    EXPECT_EQ(r.events[8].kind, ScriptEvent::Kind::Purchase);
    EXPECT_EQ(r.events[8].a, 2);
    EXPECT_EQ(r.events[8].b, -1000);
    EXPECT_EQ(r.events[9].kind, ScriptEvent::Kind::Screenshot);
    EXPECT_EQ(r.events[9].path, "out/shots/first one.png");
}

// Some editors begin a UTF-8 file with a byte-order mark; only there is it skipped.
TEST(Script, AByteOrderMarkAtTheStartIsSkipped) {
    // The mark must be removed before the first line is examined, or the line would not start with
    // the comment sign and the header would be lost.
    const ScriptParseResult r = parseScript("\xEF\xBB\xBF# seed: 9\n5 tap 1 2\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.header, (std::vector<std::pair<std::string, std::string>>{{"seed", "9"}}));
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].frame, 5);
    // The literal is split because a hex escape takes in all the hex digits that follow, so the 5
    // would otherwise become part of the last escape.
    const ScriptParseResult bare = parseScript(
        "\xEF\xBB\xBF"
        "5 tap 1 2");
    ASSERT_TRUE(bare.ok) << bare.error;
    EXPECT_EQ(bare.events.size(), 1u);
    const ScriptParseResult inside = parseScript(
        "5 tap 1 2\n\xEF\xBB\xBF"
        "6 tap 1 2\n");
    EXPECT_FALSE(inside.ok);
    EXPECT_EQ(inside.errorLine, 2);
}

TEST(Script, EmptyAndCommentOnlyTextsAreValid) {
    // A text without events is a success with an empty list, not an error. Lines holding only
    // blanks and tabs count as empty.
    for (const char* text : {"", "\n\n", "# only: header\n", "   \t\n# x\n"}) {
        const auto r = parseScript(text);
        EXPECT_TRUE(r.ok) << text;
        EXPECT_TRUE(r.events.empty()) << text;
    }
}

struct BadLine {
    const char* line;
    const char* complaint;  // part of the error text
};

class ScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptErrors, FirstBadLineStopsTheParseWithItsNumber) {
    // The good line after the bad one shows that parsing stops at the first error and keeps its
    // number.
    const BadLine& b = GetParam();
    // Two good lines and a comment before it: the bad line is line 4.
    const std::string text = std::string("1 tap 1 1\n# note\n2 key back\n") + b.line + "\n5 tap 2 2\n";
    const auto r = parseScript(text);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorLine, 4);
    // rfind with position 0 tests for a prefix without searching the rest of the string.
    EXPECT_EQ(r.error.rfind("line 4: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(b.complaint), std::string::npos) << r.error;
    // The good lines ahead of the error yield no events either: a failed parse returns none, so a
    // caller cannot run half a script.
    EXPECT_TRUE(r.events.empty());
}

// The rows cover each way a line can fail: a missing, negative, fractional or overflowing frame, a
// command in the wrong case, too few or too many words, and numbers of the wrong form. Coordinates
// must be finite, so nan, inf and the overflowing 1e999 are refused. In the last row the remark is
// removed before the path is read, which leaves no path.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptErrors,
    ::testing::Values(BadLine{"tap 1 2", "frame"}, BadLine{"-3 tap 1 2", "frame"}, BadLine{"1.5 tap 1 2", "frame"},
                      BadLine{"99999999999999999999999 tap 1 2", "frame"}, BadLine{"7", "missing command"},
                      BadLine{"7 jump 1 2", "unknown command 'jump'"}, BadLine{"7 Tap 1 2", "unknown command"},
                      BadLine{"7 tap 1", "needs X and Y"}, BadLine{"7 tap 1 2 3", "unexpected '3'"},
                      BadLine{"7 tap x 2", "bad coordinate 'x'"}, BadLine{"7 move 1 nan", "bad coordinate"},
                      BadLine{"7 down inf 1", "bad coordinate"}, BadLine{"7 up 1e999 1", "bad coordinate"},
                      BadLine{"7 key", "needs a key name"}, BadLine{"7 key home", "unknown key 'home'"},
                      BadLine{"7 deactivate now", "unexpected 'now'"}, BadLine{"7 purchase 1", "needs KIND and AMOUNT"},
                      BadLine{"7 purchase one 5", "bad purchase kind"},
                      BadLine{"7 purchase 1 5.5", "bad purchase amount"},
                      BadLine{"7 purchase 1 99999999999", "bad purchase amount"},
                      BadLine{"7 screenshot", "needs a path"}, BadLine{"7 screenshot   # x", "needs a path"}));

TEST(Script, FormattedEventsReadBackTheSame) {
    auto event = [](long frame, ScriptEvent::Kind kind) {
        ScriptEvent e;
        e.frame = frame;
        e.kind = kind;
        return e;
    };
    // The frames ascend, because the parser sorts by frame and the comparison below pairs the
    // events by index.
    std::vector<ScriptEvent> events = {
        event(5, ScriptEvent::Kind::Tap),        event(6, ScriptEvent::Kind::Move),
        event(7, ScriptEvent::Kind::KeyBack),    event(8, ScriptEvent::Kind::Purchase),
        event(9, ScriptEvent::Kind::Screenshot), event(123456789, ScriptEvent::Kind::Activate)};
    events[0].point = {400.5f, 0.1f};
    // One third has no short decimal form, so it tests that enough digits are written to get the
    // same float back.
    events[1].point = {1.f / 3.f, 479.99f};
    events[3].a = 3;
    events[3].b = 25000;
    events[4].path = "shots/a b.png";
    std::string text;
    // The formatter returns a line without its newline, so one is added to separate the events.
    for (const auto& e : events) text += formatScriptEvent(e) + "\n";
    // Floats are written in a short form that still reads back exactly: 0.1, not the longer
    // expansion of the stored value.
    EXPECT_EQ(formatScriptEvent(events[0]), "5 tap 400.5 0.1");
    EXPECT_EQ(formatScriptEvent(events[2]), "7 key back");
    const auto r = parseScript(text);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.events.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(r.events[i].frame, events[i].frame);
        EXPECT_EQ(r.events[i].kind, events[i].kind);
        EXPECT_EQ(r.events[i].point, events[i].point) << "exact float round trip";
        EXPECT_EQ(r.events[i].a, events[i].a);
        EXPECT_EQ(r.events[i].b, events[i].b);
        EXPECT_EQ(r.events[i].path, events[i].path);
        // Formatting the parsed event again must give the same text, so repeated saving and
        // loading does not drift.
        EXPECT_EQ(formatScriptEvent(r.events[i]), formatScriptEvent(events[i]));
    }
}

}  // namespace

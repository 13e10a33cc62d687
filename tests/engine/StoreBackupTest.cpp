// The saved-game copy file: what formatBackup writes, parseBackup reads back
// exactly, and every damaged, foreign or impossible file is refused with a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "StoreFolderFixture.h"
#include "engine/Store.h"
#include "engine/StoreBackup.h"

namespace {

using eng::StoreEntry;
using eng::StoreType;

// Deliberately not in key order, so a round trip also shows the sorting. The values sit on both
// ends of the 32-bit range, one string is empty, and the odd key and value mix real tabs, line
// breaks and backslashes, characters the file format itself uses. A backslash followed by the
// letter t must come back as those two characters, not as a tab.
std::vector<StoreEntry> sample() {
    return {{"key-money", StoreType::Int, "-2147483648"},
            {"FIRST_TIME_GAME", StoreType::Bool, "false"},
            {"odd\tkey\\with\nbreaks\r", StoreType::String, "a\\t is not a tab\t\n"},
            {"date-time0", StoreType::String, ""},
            {"key-level", StoreType::Int, "2147483647"}};
}

// A file with these body lines and a correct checksum (so only what is under test is wrong).
std::string signedFile(const std::string& head, const std::string& body) {
    // The checksum covers the head lines as well as the body, everything up to the checksum line
    // itself.
    const std::string text = head + body;
    char sum[32];
    // Eight hex digits padded with zeros, so the line is 18 characters long whatever the sum is
    // and fits the buffer with its terminator.
    std::snprintf(sum, sizeof sum, "checksum %08x\n", static_cast<unsigned>(eng::backupChecksum(text)));
    return text + sum;
}

TEST(StoreBackup, ARoundTripKeepsEveryKeyTypeAndValueSortedByKey) {
    const std::string text = eng::formatBackup(sample());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // FIRST_TIME_GAME leads because capitals sort before small letters in byte order.
    EXPECT_EQ(text.rfind("coralnest saved game\nversion 1\nentries 5\nFIRST_TIME_GAME\tbool\tfalse\n", 0), 0u) << text;
    std::vector<StoreEntry> back;
    std::string why;
    ASSERT_TRUE(eng::parseBackup(text, back, why)) << why;
    std::vector<StoreEntry> want = sample();
    // Same order as the file, so the two lists can be compared index by index below.
    std::sort(want.begin(), want.end(), [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
    ASSERT_EQ(back.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(back[i].key, want[i].key);
        EXPECT_EQ(back[i].type, want[i].type);
        EXPECT_EQ(back[i].value, want[i].value);
    }
    // `back` still holds the five entries of the first parse, so finding it empty afterwards shows
    // that parsing replaces the list instead of adding to it.
    ASSERT_TRUE(eng::parseBackup(eng::formatBackup({}), back, why)) << why;
    EXPECT_TRUE(back.empty());
}

TEST(StoreBackup, TheChecksumIsCrc32) {
    // The published check value of CRC-32 for these nine digits.
    EXPECT_EQ(eng::backupChecksum("123456789"), 0xCBF43926u);
    EXPECT_EQ(eng::backupChecksum(""), 0u);
}

TEST(StoreBackup, HostileFilesAreRefusedWithAReason) {
    const std::string head = "coralnest saved game\nversion 1\nentries 1\n";
    const std::string good = eng::formatBackup(sample());
    std::string flipped = good;
    // Only the value of key-level contains these digits. It becomes 1147483647, still a valid
    // 32-bit integer, so nothing but the checksum can reveal the change.
    flipped[good.find("2147483647")] = '1';
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // part of the message
    };
    // The expected reasons also pin the order of the checks. The oversized text has no magic line
    // yet must be called too large, and the file without a version has no checksum yet must be
    // refused for its version. Cases about counts, fields and values are signed, because with a
    // wrong checksum they would be refused before reaching the rule they test.
    const Case cases[] = {
        {"empty", "", "not a saved game of Coralnest"},
        {"another program's file", "SQLite format 3\n", "not a saved game of Coralnest"},
        {"magic without its line end", "coralnest saved game", "not a saved game of Coralnest"},
        {"far too large", std::string(eng::kBackupMaxBytes + 1, 'x'), "far too large"},
        {"no version", "coralnest saved game\nentries 0\n", "no version line"},
        {"a newer version", signedFile("coralnest saved game\nversion 2\nentries 0\n", ""), "newer Coralnest"},
        {"cut short", good.substr(0, good.size() / 2), "no checksum"},
        {"last byte gone", good.substr(0, good.size() - 1), "checksum does not match"},
        {"one digit changed", flipped, "checksum does not match"},
        {"bytes after the checksum", good + "x", "checksum does not match"},
        {"no count", signedFile("coralnest saved game\nversion 1\n", "a\tint\t1\n"), "no count of entries"},
        {"negative count", signedFile("coralnest saved game\nversion 1\nentries -1\n", ""), "no count of entries"},
        {"count too high", signedFile("coralnest saved game\nversion 1\nentries 2\n", "a\tint\t1\n"),
         "says 2 entries and holds 1"},
        {"count too low", signedFile("coralnest saved game\nversion 1\nentries 0\n", "a\tint\t1\n"),
         "says 0 entries and holds 1"},
        {"two fields", signedFile(head, "key-money\t500\n"), "line 4 is not KEY, TYPE and VALUE"},
        {"four fields", signedFile(head, "key-money\tint\t5\t0\n"), "not KEY, TYPE and VALUE"},
        {"unknown type", signedFile(head, "key-money\tfloat\t5\n"), "not KEY, TYPE and VALUE"},
        {"bad escape", signedFile(head, "key\\x\tint\t5\n"), "not KEY, TYPE and VALUE"},
        {"escape at the end", signedFile(head, "key\tstring\tab\\\n"), "not KEY, TYPE and VALUE"},
        {"empty key", signedFile(head, "\tint\t5\n"), "empty key"},
        {"a key twice", signedFile("coralnest saved game\nversion 1\nentries 2\n", "a\tint\t1\na\tint\t2\n"),
         "\"a\" twice"},
        {"int beyond 32 bits", signedFile(head, "key-money\tint\t2147483648\n"), "not a 32-bit integer"},
        {"int below 32 bits", signedFile(head, "key-money\tint\t-2147483649\n"), "not a 32-bit integer"},
        {"int with letters", signedFile(head, "key-money\tint\t12abc\n"), "not a 32-bit integer"},
        {"int with a plus", signedFile(head, "key-money\tint\t+5\n"), "not a 32-bit integer"},
        {"int with a leading zero", signedFile(head, "key-money\tint\t05\n"), "not a 32-bit integer"},
        {"empty int", signedFile(head, "key-money\tint\t\n"), "not a 32-bit integer"},
        {"bool as a number", signedFile(head, "shop\tbool\t1\n"), "not true or false"},
    };
    for (const Case& c : cases) {
        // Starts with a leftover entry, so an empty list afterwards proves that a refusal clears
        // it.
        std::vector<StoreEntry> out{{"left", StoreType::Int, "1"}};
        std::string why;
        EXPECT_FALSE(eng::parseBackup(c.text, out, why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        EXPECT_TRUE(out.empty()) << c.what << ": nothing read is handed on";
    }
}

// Loading into the open store a game is using (the settings panel's "Load a
// copy"): a sound copy replaces every key at once, anything else leaves the
// save exactly as it was.
class StoreBackupLoad : public StoreFolderFixture {};

// The refusals come first, while the store still holds its own two keys; the one successful load
// then replaces them, and reopening the file shows that it was saved.
TEST_F(StoreBackupLoad, ReplacesEveryKeyOfTheOpenStoreOrNothing) {
    eng::Store& store = eng::Store::instance();
    ASSERT_TRUE(store.open(file_.string()));
    store.setIntegerForKey("key-money", 77);
    // This key is not in the sample, so it tells replacing from merging: a merge would leave it
    // behind.
    store.setStringForKey("only-here", "goes");
    const std::vector<StoreEntry> before = store.dump();

    std::string flipped = eng::formatBackup(sample());
    flipped[flipped.find("2147483647")] = '1';
    // The cut at 60 characters falls inside the first entry's line, so the checksum line is
    // missing. The last case is signed correctly and fails only on its value: 1e9 is a number in
    // other notations but not a plain integer.
    const struct {
        const char* what;
        std::string text;
    } hostile[] = {
        {"another program's file", "SQLite format 3\0 something else"},
        {"damaged", flipped},
        {"cut short", eng::formatBackup(sample()).substr(0, 60)},
        {"an impossible value", signedFile("coralnest saved game\nversion 1\nentries 1\n", "key-money\tint\t1e9\n")},
    };
    for (const auto& c : hostile) {
        std::string why;
        EXPECT_FALSE(eng::loadBackup(store, c.text, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        const std::vector<StoreEntry> now = store.dump();
        // Stops the test on a different size, since the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(now.size(), before.size()) << c.what;
        for (std::size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i].value, before[i].value) << c.what;
    }

    {
        // Not in the middle of a group of saves: that group would land half on the old game.
        eng::Store::Transaction group(store);
        // The same copy loads without trouble further down, so the open group is the only cause of
        // this refusal. The group has to end with this block, before that load.
        std::string why;
        EXPECT_FALSE(eng::loadBackup(store, eng::formatBackup(sample()), why));
        EXPECT_EQ(store.getIntegerForKey("key-money"), 77);
    }

    std::string why;
    ASSERT_TRUE(eng::loadBackup(store, eng::formatBackup(sample()), why)) << why;
    EXPECT_FALSE(store.hasKey("only-here")) << "a key the copy does not hold is gone";
    // 2147483648 does not fit an int, so the negated literal has a wider type and the comparison
    // is made in that type without overflow.
    EXPECT_EQ(store.getIntegerForKey("key-money"), -2147483648);
    EXPECT_EQ(store.getIntegerForKey("key-level"), 2147483647) << "kept as is: the game clamps when it reads";
    // It reached the file: a fresh open reads the copy.
    store.close();
    ASSERT_TRUE(store.open(file_.string()));
    // Comparing the formatted text covers keys, types and values in one go and does not depend on
    // the order in which the store lists its entries, because formatting sorts them.
    EXPECT_EQ(eng::formatBackup(store.dump()), eng::formatBackup(sample()));
}

}  // namespace

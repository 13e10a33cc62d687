/*
 * Checks the line-based catalogue reader, which takes at most one key and one text from a line and
 * is no general XML parser. Single lines go in through getKey, whole texts through initFromText
 * and files through load, and the results are read back as two parallel lists or by key. The last
 * test covers the string helpers that strip spaces and turn a placeholder into printf form.
 */
#include <gtest/gtest.h>

#include "engine/FileUtils.h"
#include "toolkit/QVXMLReader.h"

namespace {

struct LineCase {
    const char* name;
    const char* line;
    // When false, the line must add no entry, and key and value are not looked at.
    bool adds;
    const char* key;
    const char* value;
};

TEST(Catalogue, LineRules) {
    // The key starts after the first quote. The text starts at a '>' that is not directly followed
    // by '<' and runs to the next '<' or the line's end, so "></a>text" yields "text" and ">>x<"
    // yields ">x". A line lacking either part adds nothing.
    const LineCase cases[] = {
        {"element on one line", R"(<string name="label-bonus">Reward *d</string>)", true, "label-bonus", "Reward *d"},
        {"xml declaration", R"(<?xml version="1.0" encoding="utf-8"?>)", false, "", ""},
        {"root tag", "<resources>", false, "", ""},
        {"empty line", "", false, "", ""},
        {"no text between the tags", R"(<string name="x"></string>)", false, "", ""},
        {"text after a later '>'", R"(<string name="x"></a>text)", true, "x", "text"},
        {"later quoted attributes ignored", R"(<string name="x" extra="y">hi</string>)", true, "x", "hi"},
        {"quote right after a quote is kept", R"(<string name=""k">v</string>)", true, "\"k", "v"},
        {"spaces stay", R"(  <string name="a b">x  y </string>)", true, "a b", "x  y "},
        {"no entity decoding", R"(<string name="amp">Fish &amp; chips</string>)", true, "amp", "Fish &amp; chips"},
        {"text without a key", ">hello<", false, "", ""},
        {"text runs to the end of the line", R"(<string name="k">no closing)", true, "k", "no closing"},
        {"a second '>' belongs to the text", R"(<string name="k">>x</string>)", true, "k", ">x"},
        {"line ending in a quote", R"(<string name=")", false, "", ""},
        {"line ending in '>'", R"(<string name="k">)", false, "", ""},
        {"case kept", R"(<string name="Str-Coin">Coins</string>)", true, "Str-Coin", "Coins"},
        {"comment without text after '>'", "<!-- just a note -->", false, "", ""},
    };
    for (const LineCase& c : cases) {
        // A new reader for each case, since entries would otherwise pile up and spoil the size
        // check.
        QVXMLReader reader;
        reader.getKey(c.line);
        if (!c.adds) {
            EXPECT_TRUE(reader.getKeys().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(reader.getKeys().size(), 1u) << c.name;
        EXPECT_EQ(reader.getKeys()[0], c.key) << c.name;
        EXPECT_EQ(reader.getNotes()[0], c.value) << c.name;
    }
}

TEST(Catalogue, LinesEndAtEitherBreak) {
    QVXMLReader reader;
    // Mixes "\r\n", a lone "\r" and a lone "\n". The third element has no closing tag, so its text
    // ends at the break.
    reader.initFromText("<a name=\"one\">1</a>\r\n<a name=\"two\">2</a>\r<a name=\"three\">3\n<a name=\"four\">4</a>");
    EXPECT_EQ(reader.getKeys(), (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(reader.getNotes(), (std::vector<std::string>{"1", "2", "3", "4"}));
    // A text cannot span lines.
    QVXMLReader spanning;
    spanning.initFromText("<a name=\"k\">first\nsecond</a>");
    EXPECT_EQ(spanning.getNotefromKey("k"), "first");
}

TEST(Catalogue, FirstOfDuplicateKeysWinsAndLookupsAreExact) {
    QVXMLReader reader;
    reader.initFromText("<s name=\"k\">first</s>\n<s name=\"k\">second</s>\n<s name=\"K\">upper</s>");
    // Duplicates stay in the list, and only the lookup settles on the first one. An unknown key
    // gives an empty string.
    EXPECT_EQ(reader.getKeys().size(), 3u);
    EXPECT_EQ(reader.getNotefromKey("k"), "first");
    EXPECT_EQ(reader.getNotefromKey("K"), "upper");
    EXPECT_EQ(reader.getNotefromKey("k "), "");
    EXPECT_EQ(reader.getNotefromKey("missing"), "");
}

TEST(Catalogue, LoadsThroughTheFileLookup) {
    eng::FileUtils::instance().setSearchPaths({CORALNEST_FIXTURES_DIR "/toolkit"});
    const std::unique_ptr<QVXMLReader> reader = QVXMLReader::load("catalogue.xml");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getKeys(), (std::vector<std::string>{"label-bonus", "str-dame", "label-bonus"}));
    EXPECT_EQ(reader->getNotefromKey("label-bonus"), "Reward: *d");
    EXPECT_EQ(reader->getNotefromKey("str-dame"), "Damage *d");

    const std::unique_ptr<QVXMLReader> missing = QVXMLReader::load("no-such-catalogue.xml");
    // A file that cannot be found gives an empty reader rather than null, so callers can look keys
    // up without a check.
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->getKeys().empty());
    EXPECT_EQ(missing->getNotefromKey("label-bonus"), "");
}

TEST(Catalogue, SpacesAndPlaceholders) {
    // Only the space character is dropped; the tab and the newline stay.
    EXPECT_EQ(QVXMLReader::RemoveSpace(" a b\tc \n"), "ab\tc\n");
    // Only '*' directly followed by 'd' changes, so "*s" and "d*" pass through as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"Reward *d", "Reward %d"},
        {"*d of *d", "%d of %d"},
        {"**d", "*%d"},  // only the last two of the run
        {"*s and *d", "*s and %d"},
        {"*", "*"},
        {"d*", "d*"},
        {"", ""},
        {"*dd", "%dd"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(QVXMLReader::toPrintfFormat(in), out) << in;
}

}  // namespace

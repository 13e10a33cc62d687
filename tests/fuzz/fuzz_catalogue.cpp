// The text catalogue's line parser, on text in memory and through a file as
// the game loads "string.xml", then the texts as the game uses them: "*d"
// placeholders turned into "%d" and filled by the safe name formatter.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "engine/FileUtils.h"
#include "toolkit/NameFormat.h"
#include "toolkit/QVXMLReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);

    QVXMLReader fromText;
    fromText.initFromText(text);
    if (fromText.getKeys().size() != fromText.getNotes().size()) std::abort();
    for (std::size_t i = 0; i < fromText.getKeys().size(); ++i) {
        const std::string& key = fromText.getKeys()[i];
        const std::string note = fromText.getNotefromKey(key);
        if (key.empty() || note.empty()) std::abort();  // only complete pairs are kept
        (void)formatName(QVXMLReader::toPrintfFormat(note), {12, -3, 2147483647LL});
        (void)QVXMLReader::RemoveSpace(note);
    }

    // One line at a time, as the reader's own loop hands them over.
    QVXMLReader byLine;
    byLine.getKey(text);

    static const std::string dir = fuzz_support::scratchDir() + "/catalogue";
    static const bool made = [] {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        return !ec;
    }();
    if (made && fuzz_support::writeFile(dir + "/string.xml", data, size)) {
        QVXMLReader fromFile;
        fromFile.init(dir + "/string.xml");
        // The file path reads the same pairs as the text path.
        if (fromFile.getKeys() != fromText.getKeys() || fromFile.getNotes() != fromText.getNotes()) std::abort();
    }
    return 0;
}

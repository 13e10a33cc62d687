#pragma once
// The text catalogue ("string.xml"): an ordered list of key-text pairs read by
// a small line parser, not a general XML parser. On each line the key is the
// text between the first two double quotes and the text is the first
// non-empty run after a ">" up to the next "<" or the line's end. No entity
// decoding; a text cannot span lines. Duplicate keys: lookups find the first.

#include <memory>
#include <string>
#include <vector>

class QVXMLReader {
public:
    // Reads `fileName` through the engine's file lookup; a missing file gives an empty catalogue.
    static std::unique_ptr<QVXMLReader> load(const std::string& fileName);

    void init(const std::string& fileName);
    // Parses catalogue text already in memory (lines end at "\n" or "\r").
    void initFromText(const std::string& text);
    // The text without space characters (other white space stays).
    static std::string RemoveSpace(const std::string& text);
    // Parses one line and appends its pair when it has a key and a text.
    void getKey(const std::string& line);
    // The text of the first entry whose key matches exactly; "" when none.
    std::string getNotefromKey(const std::string& key) const;

    // The catalogue's "*d" placeholders as printf "%d", scanning left to right
    // (in a run like "**d" only the last two characters change).
    static std::string toPrintfFormat(const std::string& text);

    const std::vector<std::string>& getKeys() const { return keys; }
    const std::vector<std::string>& getNotes() const { return notes; }

private:
    std::vector<std::string> keys;
    std::vector<std::string> notes;
};

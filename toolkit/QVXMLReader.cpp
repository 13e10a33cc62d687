/*
 * Turns catalogue text into two parallel lists, keys and notes, where equal indexes belong
 * together. Loading reads the whole file, cuts it into lines and hands each to getKey; lookups
 * then walk the keys from the front. Parsing again adds to the lists without clearing them.
 */
#include "toolkit/QVXMLReader.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

std::unique_ptr<QVXMLReader> QVXMLReader::load(const std::string& fileName) {
    auto reader = std::make_unique<QVXMLReader>();
    reader->init(fileName);
    return reader;
}

void QVXMLReader::init(const std::string& fileName) {
    const std::string text = eng::FileUtils::instance().getStringFromFile(fileName);
    if (text.empty()) ENG_LOG("text catalogue '%s' is missing or empty", fileName.c_str());
    initFromText(text);
}

void QVXMLReader::initFromText(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            // A "\r\n" ending produces an extra empty line, which adds no pair.
            getKey(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // The last line may lack a line end, so it is handled here.
    getKey(line);
}

std::string QVXMLReader::RemoveSpace(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ' ') out += c;
    }
    return out;
}

// In <string name="title">Play</string> the quotes switch inKey on and off around title, the first
// '>' starts the text and the next '<' ends it. Quotes inside the text are dropped.
void QVXMLReader::getKey(const std::string& line) {
    std::string key;
    std::string value;
    bool inKey = false;
    bool inValue = false;
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i < n) {
        if (line[i] == '"') {
            inKey = !inKey && key.empty();
            // The quote itself is not kept; the character after it is not tested for being one.
            if (++i >= n) break;
        }
        if (inKey) key += line[i];
        if (line[i] == '>' && value.empty()) {
            inValue = true;
            if (++i >= n) break;
        }
        if (line[i] == '<') inValue = false;
        if (inValue) value += line[i];
        ++i;
    }
    if (!key.empty() && !value.empty()) {
        keys.push_back(std::move(key));
        notes.push_back(std::move(value));
    }
}

std::string QVXMLReader::getNotefromKey(const std::string& key) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) return notes[i];
    }
    return "";
}

std::string QVXMLReader::toPrintfFormat(const std::string& text) {
    std::string out = text;
    // Written as i + 1 < size because size - 1 would wrap around for an empty text.
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '*' && out[i + 1] == 'd') out[i] = '%';
    }
    return out;
}

// BMFont text (.fnt) reading and the font cache.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"

namespace eng {

namespace {

// Bounds for values read from a font file: larger ones are faults, not fonts.
constexpr long kMaxCoordinate = 8192;
constexpr long kMaxPages = 64;
constexpr long kMaxCodepoint = 0x10FFFF;

// A parsed line such as `char id=65 x=2` becomes tag "char" with values {id: "65", x: "2"}. Values
// stay text here, and the range checks come later in readInt. A key given twice keeps its last
// value.
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> values;
    bool broken = false;  // an unterminated quote: the line is not trusted
};

// One line: a tag, then key=value pairs; values may be quoted and hold spaces.
FntLine splitLine(const std::string& line) {
    // The index i only moves forward, and both inner scans stop at a blank or at the end. `page
    // id=0 file="my font.png"` gives tag "page", id "0" and file "my font.png", because the quoted
    // branch reads through the space.
    FntLine out;
    std::size_t i = 0, n = line.size();
    auto skipSpace = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipSpace();
    std::size_t start = i;
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    out.tag = line.substr(start, i - start);
    while (i < n) {
        skipSpace();
        start = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        std::string key = line.substr(start, i - start);
        if (i >= n || line[i] != '=') continue;  // a word without a value: ignored
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            // The search starts one past the opening quote and knows no escapes, so the next quote
            // ends the value. Without one, close becomes n: the rest of the line is taken as the
            // value and i lands on n, which ends the loop.
            std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                out.broken = true;
                close = n;
            }
            value = line.substr(i + 1, close - i - 1);
            i = close < n ? close + 1 : n;
        } else {
            start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(start, i - start);
        }
        // A stray `=5` has an empty key. Its value has still been consumed, so the scan moves on
        // and nothing is stored.
        if (!key.empty()) out.values[key] = value;
    }
    return out;
}

// Strict read: an absent key, an empty value, trailing characters ("12px") and a number outside
// lo..hi all return false and leave out untouched. Callers can therefore keep a default in out
// until a good value arrives.
bool readInt(const FntLine& line, const char* key, long lo, long hi, long& out) {
    auto it = line.values.find(key);
    if (it == line.values.end() || it->second.empty()) return false;
    // strtol reports overflow only through errno and never clears it, so an old error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// The fallback covers only a key that is absent. A key that is present but malformed still fails,
// so `xoffset=abc` makes the char line bad instead of quietly becoming 0.
bool readIntOr(const FntLine& line, const char* key, long lo, long hi, long fallback, long& out) {
    if (line.values.find(key) == line.values.end()) {
        out = fallback;
        return true;
    }
    return readInt(line, key, lo, hi, out);
}

}  // namespace

// Reads the whole text into local tables first and builds the font only when a line height, a page
// and a glyph were found. Single bad lines are skipped and counted, while lacking one of those
// three returns nullptr. sourceName is more than a label for the log: its directory locates the
// page images and its path decides the scale.
BitmapFont* BitmapFont::createFromText(const std::string& fntText, const std::string& sourceName) {
    long lineHeight = 0, base = 0;
    std::map<long, std::string> pages;
    std::unordered_map<uint32_t, FontGlyph> glyphs;
    std::unordered_map<uint64_t, int> kernings;
    int badLines = 0, firstBadLine = 0, lineNumber = 0;
    // Counts every fault but remembers just the first line number, so a badly damaged file gives
    // one log message instead of thousands.
    auto bad = [&] {
        if (badLines++ == 0) firstBadLine = lineNumber;
    };

    std::size_t pos = 0;
    // The test is <= so that a last line without a newline, and even an empty text, passes through
    // once. For "a\nb" (size 3) pos goes 0, 2, 4 and the loop ends, since pos is always set one
    // past the line's end.
    while (pos <= fntText.size()) {
        std::size_t end = fntText.find('\n', pos);
        if (end == std::string::npos) end = fntText.size();
        ++lineNumber;
        FntLine line = splitLine(fntText.substr(pos, end - pos));
        pos = end + 1;
        if (line.broken) {
            bad();
        } else if (line.tag == "common") {
            // base falls back to the lineHeight read just before it; the || guarantees that order.
            // If either fails, lineHeight returns to 0, which the check after the loop treats as a
            // malformed font.
            if (!readInt(line, "lineHeight", 1, kMaxCoordinate, lineHeight) ||
                !readIntOr(line, "base", -kMaxCoordinate, kMaxCoordinate, lineHeight, base)) {
                lineHeight = 0;
                bad();
            }
        } else if (line.tag == "page") {
            long id = 0;
            auto file = line.values.find("file");
            if (!readInt(line, "id", 0, kMaxPages - 1, id) || file == line.values.end() || file->second.empty())
                bad();
            else
                pages[id] = file->second;
        } else if (line.tag == "char") {
            long id, x, y, w, h, xo, yo, adv, page;
            // All fields are read before a glyph is stored, so a bad field drops the whole glyph
            // and never leaves a half-filled one. Width and height may be 0, as for a space that
            // only advances. A repeated id replaces the earlier glyph.
            if (!readInt(line, "id", 0, kMaxCodepoint, id) || !readInt(line, "x", 0, kMaxCoordinate, x) ||
                !readInt(line, "y", 0, kMaxCoordinate, y) || !readInt(line, "width", 0, kMaxCoordinate, w) ||
                !readInt(line, "height", 0, kMaxCoordinate, h) ||
                !readIntOr(line, "xoffset", -kMaxCoordinate, kMaxCoordinate, 0, xo) ||
                !readIntOr(line, "yoffset", -kMaxCoordinate, kMaxCoordinate, 0, yo) ||
                !readInt(line, "xadvance", -kMaxCoordinate, kMaxCoordinate, adv) ||
                !readIntOr(line, "page", 0, kMaxPages - 1, 0, page)) {
                bad();
                continue;
            }
            FontGlyph g;
            g.x = int(x), g.y = int(y), g.width = int(w), g.height = int(h);
            g.xOffset = int(xo), g.yOffset = int(yo), g.xAdvance = int(adv), g.page = int(page);
            glyphs[uint32_t(id)] = g;
        } else if (line.tag == "kerning") {
            long first, second, amount;
            if (!readInt(line, "first", 0, kMaxCodepoint, first) ||
                !readInt(line, "second", 0, kMaxCodepoint, second) ||
                !readInt(line, "amount", -kMaxCoordinate, kMaxCoordinate, amount)) {
                bad();
                continue;
            }
            // The ordered pair is packed into one key, first in the upper 32 bits and second in
            // the lower: 65 then 86 gives (65 << 32) | 86, distinct from 86 then 65. Zero amounts
            // need no entry because kerning() answers 0 for an unknown pair.
            if (amount != 0) kernings[(uint64_t(first) << 32) | uint64_t(second)] = int(amount);
        } else if (!line.tag.empty() && line.tag != "info" && line.tag != "chars" && line.tag != "kernings") {
            bad();
        }
    }

    const char* fault = nullptr;
    if (lineHeight <= 0)
        fault = "no usable 'common lineHeight='";
    else if (pages.empty())
        fault = "no 'page' line";
    else if (glyphs.empty())
        fault = "no usable 'char' line";
    if (fault) {
        ENG_LOG("BitmapFont: '%s' is malformed (%s)", sourceName.c_str(), fault);
        return nullptr;
    }
    // Glyphs on pages the file does not name could never be drawn.
    for (auto it = glyphs.begin(); it != glyphs.end();) {
        // This has to wait until all lines are read, since a page line may follow the chars that
        // use it. erase returns the next iterator, so the loop advances by itself only when it
        // keeps a glyph.
        if (!pages.count(it->second.page)) {
            bad();
            it = glyphs.erase(it);
        } else {
            ++it;
        }
    }
    if (badLines > 0)
        ENG_LOG("BitmapFont: '%s': skipped %d bad line(s) or glyph(s), first at line %d", sourceName.c_str(), badLines,
                firstBadLine);

    // A font of a set drawn larger lists its page's pixels: metrics are kept in design units.
    const float scale = FileUtils::instance().scaleOfPath(sourceName);
    if (scale != 1.f) {
        // Divides by the set's scale and rounds to the nearest integer, halves away from zero: at
        // scale 2 an advance of 33 becomes 17 and -33 becomes -17. The line height is held at 1 or
        // more so that rounding cannot bring it to 0.
        auto unit = [scale](long v) { return int(std::lround(double(v) / double(scale))); };
        lineHeight = std::max(1, unit(lineHeight));
        base = unit(base);
        for (auto& [id, g] : glyphs) {
            g.x = unit(g.x), g.y = unit(g.y), g.width = unit(g.width), g.height = unit(g.height);
            g.xOffset = unit(g.xOffset), g.yOffset = unit(g.yOffset), g.xAdvance = unit(g.xAdvance);
        }
        for (auto& [pair, amount] : kernings) amount = unit(amount);
    }
    // The lambda fills the font by moving the local tables into it, so glyphs and kernings must
    // not be read after this call.
    return makePooledWith<BitmapFont>([&](BitmapFont& font) {
        font.lineHeight_ = int(lineHeight);
        font.base_ = int(base);
        font.glyphs_ = std::move(glyphs);
        font.kernings_ = std::move(kernings);
        font.sourceName_ = sourceName;
        const std::string dir = FileUtils::directoryOf(sourceName);
        // pages is an ordered map and not empty here, so rbegin holds the highest id. Ids 0 and 2
        // give three entries, with entry 1 left as an empty name that page() reports as missing.
        // All three page vectors share this size, which lets page() check one bound for them.
        font.pageFiles_.resize(std::size_t(pages.rbegin()->first) + 1);
        for (const auto& [id, file] : pages) font.pageFiles_[std::size_t(id)] = dir + file;
        font.pages_.resize(font.pageFiles_.size());
        font.pageMissing_.assign(font.pageFiles_.size(), false);
        return true;
    });
}

// The pointer leads into this font's own table, so it must not outlive the font. nullptr means the
// font lacks the code point.
const FontGlyph* BitmapFont::glyph(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(uint32_t first, uint32_t second) const {
    if (kernings_.empty()) return 0;
    auto it = kernings_.find((uint64_t(first) << 32) | uint64_t(second));
    return it == kernings_.end() ? 0 : it->second;
}

// Loads a page's texture at its first use and keeps it in pages_. A failed load is marked in
// pageMissing_, so later calls return nullptr without touching the file or the log again.
Texture2D* BitmapFont::page(int index) const {
    if (index < 0 || std::size_t(index) >= pages_.size()) return nullptr;
    if (!pages_[index] && !pageMissing_[index]) {
        const std::string& file = pageFiles_[index];
        Texture2D* texture = file.empty() ? nullptr : TextureCache::instance().addImage(file);
        if (!texture) {
            pageMissing_[index] = true;
            ENG_LOG("BitmapFont: page %d ('%s') of '%s' cannot be loaded", index, file.c_str(), sourceName_.c_str());
        }
        pages_[index] = texture;
    }
    return pages_[index].get();
}

void BitmapFont::reportMissingGlyph(uint32_t codepoint) const {
    // insert().second is true only for a code point not seen before, so each is logged once. The
    // size test comes first and caps the set at 256 entries; after that, new ones go unreported.
    if (reportedMissing_.size() < 256 && reportedMissing_.insert(codepoint).second)
        ENG_LOG("BitmapFont: '%s' has no glyph for U+%04X", sourceName_.c_str(), unsigned(codepoint));
}

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

// Successes and failures are both remembered under the name as requested, not the resolved path. A
// missing or malformed font is thus tried once, and returns nullptr from then on until removeAll.
BitmapFont* FontCache::get(const std::string& fntFile) {
    auto found = fonts_.find(fntFile);
    if (found != fonts_.end()) return found->second.get();
    if (failed_.count(fntFile)) return nullptr;
    FileUtils& files = FileUtils::instance();
    std::string path = fntFile.empty() ? std::string() : files.fullPathForFilename(fntFile);
    std::string text = path.empty() ? std::string() : files.getStringFromFile(path);
    if (text.empty()) {
        failed_.insert(fntFile);
        ENG_LOG("FontCache: font '%s' not found or empty", fntFile.c_str());
        return nullptr;
    }
    // The resolved path is passed, not the requested name, because createFromText derives the page
    // directory and the scale from it. It also logs its own reason for failing, so no second
    // message is needed here.
    BitmapFont* font = BitmapFont::createFromText(text, path);
    if (!font) {
        failed_.insert(fntFile);
        return nullptr;
    }
    fonts_[fntFile] = font;
    return font;
}

// Clearing failed_ too gives fonts that could not be loaded another try at the next get.
void FontCache::removeAll() {
    fonts_.clear();
    failed_.clear();
}

}  // namespace eng

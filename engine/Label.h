#pragma once
// Text drawn with a bitmap font (BMFont text .fnt files).
//
// Layout: lines break at '\n' and, when a maximum line width is set, before
// the word that would pass it (a single word longer than the width is broken
// between letters). Kerning pairs of the font apply. The content size is the
// widest line by (number of lines x line height); an empty text has width 0
// and one line's height.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace eng {

enum class TextAlign { Left, Center, Right };

struct FontGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the page, design units from top-left (see Texture2D::getScale)
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

class BitmapFont : public Ref {
public:
    // Parses .fnt text; pages are resolved relative to the font's name via FileUtils.
    static BitmapFont* createFromText(const std::string& fntText, const std::string& sourceName);
    int getLineHeight() const { return lineHeight_; }
    int getBase() const { return base_; }
    const FontGlyph* glyph(uint32_t codepoint) const;
    int kerning(uint32_t first, uint32_t second) const;
    Texture2D* page(int index) const;
    std::size_t pageCount() const { return pages_.size(); }
    bool init() { return true; }
    // Logs (once per codepoint) that the font has no glyph for it.
    void reportMissingGlyph(uint32_t codepoint) const;

private:
    friend class FontCache;
    int lineHeight_ = 0, base_ = 0;
    std::unordered_map<uint32_t, FontGlyph> glyphs_;
    std::unordered_map<uint64_t, int> kernings_;
    std::vector<std::string> pageFiles_;
    mutable std::vector<RefPtr<Texture2D>> pages_;
    mutable std::vector<bool> pageMissing_;  // looked up once and not found
    std::string sourceName_;
    mutable std::unordered_set<uint32_t> reportedMissing_;  // codepoints logged as not in the font
};

class FontCache {
public:
    static FontCache& instance();
    // Null with one log line when missing or malformed.
    BitmapFont* get(const std::string& fntFile);
    void removeAll();

private:
    std::unordered_map<std::string, RefPtr<BitmapFont>> fonts_;
    std::unordered_set<std::string> failed_;  // names already reported
};

class Label : public Node {
public:
    // A missing font gives an empty label of size zero (and one log line).
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextAlign align = TextAlign::Left, int maxLineWidth = 0);
    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextAlign align, int maxLineWidth);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // 0 = no wrapping.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxWidth_; }
    // Same as setMaxLineWidth.
    void setWidth(float width) { setMaxLineWidth(width); }
    void setAlignment(TextAlign align);
    TextAlign getAlignment() const { return align_; }
    int getLineCount() const { return int(lines_.size()); }
    BitmapFont* getFont() const { return font_.get(); }

    void draw(Renderer& renderer, const Affine& transform, uint8_t opacity) override;

    struct PlacedGlyph {
        const FontGlyph* glyph;
        Vec2 position;  // bottom-left of the glyph quad in the label's space
    };
    const std::vector<PlacedGlyph>& getPlacedGlyphs() const { return placed_; }

private:
    void layout();
    RefPtr<BitmapFont> font_;
    std::string text_;
    TextAlign align_ = TextAlign::Left;
    float maxWidth_ = 0.f;
    std::vector<std::string> lines_;
    std::vector<PlacedGlyph> placed_;
};

}  // namespace eng

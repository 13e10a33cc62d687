/*
 * Lays out UTF-8 text with a bitmap font and draws one textured quad per visible glyph. The
 * setters rerun layout when their value really changes; it decodes the text, breaks it into lines,
 * sets the content size and fills placed_ with glyph positions in node space. draw only reads
 * those positions, and its colour and opacity are applied there, so changing them needs no new
 * layout.
 */
#include "engine/Label.h"

#include <algorithm>

#include "engine/Renderer.h"
#include "engine/core/DrawQuad.h"
#include "engine/core/Utf8.h"

namespace eng {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Malformed input never fails: a bad byte gives one replacement character and decoding resumes at
// the next byte. The cut-off sequence E2 82 thus gives two replacements.
std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    std::size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte; each continuation byte then adds six more. For
        // C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 is 0xE9.
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + k >= n || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
    return out;
}

bool isSpace(uint32_t cp) { return cp == ' ' || cp == '\t'; }

// A line being filled: its codepoints, its width so far and the last glyph (for kerning).
struct LineBuilder {
    // Held by reference, so the font must outlive the builder.
    const BitmapFont& font;
    std::vector<uint32_t> cps;
    float width = 0.f;
    uint32_t last = 0;
    bool hasLast = false;
    bool hasWord = false;

    explicit LineBuilder(const BitmapFont& f) : font(f) {}

    // Width added by appending cp after the current content.
    float advance(uint32_t cp, uint32_t prev, bool hasPrev) const {
        const FontGlyph* g = font.glyph(cp);
        if (!g) return 0.f;
        return float(g->xAdvance + (hasPrev ? font.kerning(prev, cp) : 0));
    }
    // Measures without changing the line, by the same rules as push: codepoints without a glyph
    // add nothing and do not break the kerning pair around them. At width 20, a glyph with advance
    // 10 and kerning -2 gives 28.
    float widthWith(const std::vector<uint32_t>& more) const {
        float w = width;
        uint32_t prev = last;
        bool hasPrev = hasLast;
        for (uint32_t cp : more) {
            if (!font.glyph(cp)) continue;
            w += advance(cp, prev, hasPrev);
            prev = cp;
            hasPrev = true;
        }
        return w;
    }
    void push(uint32_t cp) {
        // Stored even without a glyph, so the codepoint still appears in the text of lines_
        // although it takes up no width.
        cps.push_back(cp);
        if (!font.glyph(cp)) return;
        width += advance(cp, last, hasLast);
        last = cp;
        hasLast = true;
    }
    void clear() {
        cps.clear();
        width = 0.f;
        hasLast = false;
        hasWord = false;
    }
};

}  // namespace

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextAlign align, int maxLineWidth) {
    return makePooledWith<Label>([&](Label& l) { return l.initWithBMFont(fntFile, text, align, maxLineWidth); });
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextAlign align, int maxLineWidth) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // A null font does not fail the init: layout then sets a zero size and draw returns at once.
    font_ = FontCache::instance().get(fntFile);
    text_ = text;
    align_ = align;
    maxWidth_ = maxLineWidth > 0 ? float(maxLineWidth) : 0.f;
    layout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void Label::setMaxLineWidth(float width) {
    // Zero, negative and NaN widths all become 0, which means no wrapping.
    float w = width > 0 ? width : 0.f;
    if (w == maxWidth_) return;
    maxWidth_ = w;
    layout();
}

void Label::setAlignment(TextAlign align) {
    if (align == align_) return;
    align_ = align;
    layout();
}

void Label::layout() {
    lines_.clear();
    placed_.clear();
    if (!font_) {
        setContentSize(Size());
        return;
    }
    const BitmapFont& font = *font_;
    const std::vector<uint32_t> cps = decodeUtf8(text_);
    for (uint32_t cp : cps)
        if (cp != '\n' && cp != '\r' && !font.glyph(cp)) font.reportMissingGlyph(cp);

    struct Line {
        std::vector<uint32_t> cps;
        float width;
    };
    std::vector<Line> lines;
    LineBuilder line(font);
    // The line is measured again from its final content, since dropping trailing spaces takes away
    // their advance and kerning. Explicit breaks and the end of the text keep their trailing
    // spaces.
    auto emit = [&](bool dropTrailingSpaces) {
        std::vector<uint32_t> content = line.cps;
        if (dropTrailingSpaces)
            while (!content.empty() && isSpace(content.back())) content.pop_back();
        LineBuilder measured(font);
        for (uint32_t cp : content) measured.push(cp);
        lines.push_back({std::move(content), measured.width});
        line.clear();
    };

    std::size_t i = 0;
    const std::size_t n = cps.size();
    // Runs once more at i == n to emit the last line. Empty text therefore gives one empty line
    // with the height of a line, and "a\n" gives two lines.
    while (i <= n) {
        if (i == n || cps[i] == '\n') {
            emit(false);
            ++i;
            if (i > n) break;
            continue;
        }
        if (cps[i] == '\r') {
            ++i;
            continue;
        }
        // Spaces are added without a width check, so they may run past the limit; they are dropped
        // if the next word wraps.
        if (isSpace(cps[i]) || maxWidth_ <= 0) {
            line.push(cps[i++]);
            continue;
        }
        // A word: the run up to the next space or line break.
        std::size_t end = i;
        while (end < n && !isSpace(cps[end]) && cps[end] != '\n' && cps[end] != '\r') ++end;
        std::vector<uint32_t> word(cps.begin() + long(i), cps.begin() + long(end));
        i = end;
        if (line.widthWith(word) <= maxWidth_) {
            for (uint32_t cp : word) line.push(cp);
            line.hasWord = true;
            continue;
        }
        // The word goes to the next line; the spaces before it are dropped with the break.
        if (line.hasWord) emit(true);
        // The line is now either empty or holds only leading spaces, which are kept and take up
        // part of the width.
        if (line.widthWith(word) <= maxWidth_) {
            for (uint32_t cp : word) line.push(cp);
            line.hasWord = true;
            continue;
        }
        // Longer than a whole line: break between letters, at least one letter per line.
        for (uint32_t cp : word) {
            // With a limit of 25 and letters 10 wide, "abcdefg" becomes "ab", "cd", "ef" and "g".
            // The first letter is pushed even if it is too wide, so the loop always moves on. The
            // last piece stays in the line, and a following word may join it.
            std::vector<uint32_t> one{cp};
            if (line.hasWord && line.widthWith(one) > maxWidth_) emit(true);
            line.push(cp);
            line.hasWord = true;
        }
    }
    if (lines.empty()) lines.push_back({{}, 0.f});

    float width = 0.f;
    for (const Line& l : lines) width = std::max(width, l.width);
    const float lineHeight = float(font.getLineHeight());
    const float height = lineHeight * float(lines.size());
    setContentSize(Size(width, height));

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        std::string utf8;
        for (uint32_t cp : l.cps) utf8::append(utf8, cp);
        lines_.push_back(std::move(utf8));

        // The offset is relative to the widest line: at a label width of 100, a centred line of 60
        // starts at 20.
        float pen = align_ == TextAlign::Left     ? 0.f
                    : align_ == TextAlign::Center ? (width - l.width) * 0.5f
                                                  : width - l.width;
        // y grows upwards, so the first line starts at the full height. With three lines of 20,
        // the second has its top at 40, and a glyph with yOffset 4 and height 10 has its bottom
        // edge at 26.
        const float top = height - lineHeight * float(li);
        uint32_t prev = 0;
        bool hasPrev = false;
        for (uint32_t cp : l.cps) {
            const FontGlyph* g = font.glyph(cp);
            if (!g) continue;
            // Kerning must follow the same rule as LineBuilder::push, or the glyphs would not fill
            // the width measured for the line.
            if (hasPrev) pen += float(font.kerning(prev, cp));
            // Glyphs without an area, such as a typical space, only move the pen.
            if (g->width > 0 && g->height > 0)
                placed_.push_back({g, Vec2(pen + float(g->xOffset), top - float(g->yOffset) - float(g->height))});
            pen += float(g->xAdvance);
            prev = cp;
            hasPrev = true;
        }
    }
}

void Label::draw(Renderer& renderer, const Affine& transform, uint8_t opacity) {
    if (!font_ || opacity == 0 || placed_.empty()) return;
    const Color4B colour = draw::premultiplied(color_, opacity);
    for (const PlacedGlyph& p : placed_) {
        const FontGlyph& g = *p.glyph;
        Texture2D* page = font_->page(g.page);
        if (!page) continue;
        const float tw = page->getContentSize().width, th = page->getContentSize().height;
        const float u0 = float(g.x) / tw, u1 = float(g.x + g.width) / tw;
        const float v0 = float(g.y) / th, v1 = float(g.y + g.height) / th;
        // fillQuad takes the corners from bottom-left anticlockwise, while v grows downwards in
        // the page, so the bottom corners get v1.
        const Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        QuadVertex corners[4];
        draw::fillQuad(corners, transform, Rect(p.position, Size(float(g.width), float(g.height))), uv, colour);
        renderer.drawQuad(page, corners, BlendMode::Normal);
    }
}

}  // namespace eng

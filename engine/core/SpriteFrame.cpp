/*
 * Turns sprite sheets, property lists that describe rectangles on one page texture, into named
 * frames that are looked up by string. A sheet file is resolved to a full path, its page texture
 * is found and loaded, and its text is parsed. Each entry is then read according to the sheet's
 * format, checked against the page in pixels, scaled to design units and stored under its name and
 * aliases. One shared cache holds the frames together with the list of sheets that loaded without
 * fault, and that list is what stops a sheet from being loaded twice.
 */
#include "engine/SpriteFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/core/Plist.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    return makePooled<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

// Makes a frame that covers the whole texture: a content size of 64x32 gives the rectangle
// (0,0,64,32), unrotated, with no offset and the same original size.
SpriteFrame* SpriteFrame::create(Texture2D* texture) {
    if (!texture) return nullptr;
    Size size = texture->getContentSize();
    return create(texture, Rect(0, 0, size.width, size.height), false, Vec2(), size);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    if (!texture) return false;
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    // An original size with either side at zero or below counts as not given, so the frame is
    // treated as untrimmed. A 40x20 rectangle with original 0x50 ends up with 40x20.
    originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return true;
}

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

namespace {

// One sheet entry as read, still in page pixels. The conversion to design units comes only after
// the bounds check.
struct FrameData {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
    std::vector<std::string> aliases;
};

// A missing key leaves `out` untouched, so optional fields keep the zero they were initialised
// with.
bool numberOf(const plist::Value& dict, const char* key, double& out) {
    const plist::Value* v = dict.find(key);
    return v && v->asNumber(out);
}

// The value must be a string holding `count` numbers, and `out` must have room for that many.
bool numbersOf(const plist::Value& dict, const char* key, int count, double out[]) {
    const plist::Value* v = dict.find(key);
    return v && v->type == plist::Value::Type::String && plist::parseNumbers(v->text, count, out);
}

// A missing key and a value that does not read as a boolean both count as false.
bool boolOf(const plist::Value& dict, const char* key) {
    const plist::Value* v = dict.find(key);
    bool b = false;
    return v && v->asBool(b) && b;
}

// The sheet's layout version; guessed from the first frame when the metadata does not say.
int detectFormat(const plist::Value& root, const plist::Value* frames) {
    // A metadata block without a numeric format falls through to the guess below.
    if (const plist::Value* meta = root.find("metadata")) {
        double f = 0;
        if (meta->isDict() && numberOf(*meta, "format", f)) return int(f);
    }
    if (frames && !frames->dict.empty()) {
        const plist::Value& first = frames->dict.front().second;
        // The order of these tests matters, newest layout first: an entry that has both "rotated"
        // and "frame" must come out as 2, because format 1 ignores rotation. An entry with none of
        // the three keys is taken as format 0.
        if (first.find("textureRect")) return 3;
        if (first.find("rotated")) return 2;
        if (first.find("frame")) return 1;
    }
    return 0;
}

// Expects a freshly constructed `out`: format 0 never sets `rotated`, and aliases are appended. On
// failure `why` is set and `out` is left unchanged.
bool readFrame(const plist::Value& v, int format, FrameData& out, std::string& why) {
    if (!v.isDict()) {
        why = "not a dictionary";
        return false;
    }
    // Tested before any key is read, because a cut-off entry could lack its offset or rotation and
    // still look valid with the defaults.
    if (!v.complete) {
        why = "cut off";
        return false;
    }
    double r[4] = {0, 0, 0, 0}, o[2] = {0, 0}, s[2] = {0, 0};
    switch (format) {
        case 0: {
            double x, y, w, h;
            if (!numberOf(v, "x", x) || !numberOf(v, "y", y) || !numberOf(v, "width", w) || !numberOf(v, "height", h)) {
                why = "missing x/y/width/height";
                return false;
            }
            r[0] = x, r[1] = y, r[2] = w, r[3] = h;
            numberOf(v, "offsetX", o[0]);
            numberOf(v, "offsetY", o[1]);
            numberOf(v, "originalWidth", s[0]);
            numberOf(v, "originalHeight", s[1]);
            // The original size may carry a minus sign in this format, so -48 is read as 48.
            // Offsets keep their sign.
            s[0] = std::fabs(s[0]);
            s[1] = std::fabs(s[1]);
            break;
        }
        case 1:
        case 2:
            if (!numbersOf(v, "frame", 4, r)) {
                why = "missing or bad 'frame'";
                return false;
            }
            // An absent offset means zero, but one that is present and does not parse rejects the
            // frame instead of silently shifting the picture.
            if (v.find("offset") && !numbersOf(v, "offset", 2, o)) {
                why = "bad 'offset'";
                return false;
            }
            if (v.find("sourceSize") && !numbersOf(v, "sourceSize", 2, s)) {
                why = "bad 'sourceSize'";
                return false;
            }
            out.rotated = format == 2 && boolOf(v, "rotated");
            break;
        case 3: {
            if (!numbersOf(v, "textureRect", 4, r)) {
                why = "missing or bad 'textureRect'";
                return false;
            }
            if (v.find("spriteOffset") && !numbersOf(v, "spriteOffset", 2, o)) {
                why = "bad 'spriteOffset'";
                return false;
            }
            if (v.find("spriteSourceSize") && !numbersOf(v, "spriteSourceSize", 2, s)) {
                why = "bad 'spriteSourceSize'";
                return false;
            }
            out.rotated = boolOf(v, "textureRotated");
            if (const plist::Value* aliases = v.find("aliases")) {
                for (const plist::Value& a : aliases->array)
                    if (a.type == plist::Value::Type::String && !a.text.empty()) out.aliases.push_back(a.text);
            }
            break;
        }
        default: why = "unsupported format"; return false;
    }
    out.rect = Rect(float(r[0]), float(r[1]), float(r[2]), float(r[3]));
    out.offset = Vec2(float(o[0]), float(o[1]));
    out.original = Size(float(s[0]), float(s[1]));
    // Falls back to the trimmed size while both are still in pixels, so the size limit in
    // insidePage sees the final value.
    if (out.original.width <= 0 || out.original.height <= 0) out.original = out.rect.size;
    return true;
}

// The trimmed picture must lie inside the page; a rotated one covers h x w pixels there.
bool insidePage(const FrameData& f, const Texture2D& page) {
    const Rect& r = f.rect;
    // The size test is written as a negated "greater than zero" so that NaN is rejected too. A NaN
    // origin fails the comparisons at the end.
    if (!(r.size.width > 0 && r.size.height > 0) || r.origin.x < 0 || r.origin.y < 0) return false;
    // On a 128-pixel-wide page, a 30x80 picture at x = 90 fits upright (90 + 30 = 120) but not
    // rotated (90 + 80 = 170).
    float spanX = f.rotated ? r.size.height : r.size.width;
    float spanY = f.rotated ? r.size.width : r.size.height;
    return r.origin.x + spanX <= float(page.getPixelsWide()) && r.origin.y + spanY <= float(page.getPixelsHigh()) &&
           f.original.width <= float(kMaxImageSide) && f.original.height <= float(kMaxImageSide);
}

}  // namespace

// Returns true only if the text parsed cleanly and every entry became a frame. A false result can
// still leave the good frames in the cache, since one bad entry does not stop the rest.
bool SpriteFrameCache::addSpriteFramesWithData(const std::string& plistText, Texture2D* texture,
                                               const std::string& sourceName) {
    if (!texture) {
        ENG_LOG("SpriteFrameCache: sheet '%s' has no page texture", sourceName.c_str());
        return false;
    }
    plist::ParseResult parsed = plist::parse(plistText);
    // A parse fault does not end the load: whatever was read before it is still used, but the
    // result stays false.
    bool ok = parsed.ok;
    if (!parsed.ok) ENG_LOG("SpriteFrameCache: sheet '%s' is malformed (%s)", sourceName.c_str(), parsed.error.c_str());
    const plist::Value& root = parsed.root;
    const plist::Value* frames = root.isDict() ? root.find("frames") : nullptr;
    if (!frames || !frames->isDict()) {
        if (parsed.ok) ENG_LOG("SpriteFrameCache: sheet '%s' has no frames dictionary", sourceName.c_str());
        return false;
    }
    const int format = detectFormat(root, frames);
    // Metadata can state any number, so an unknown format is refused once here for the whole sheet
    // rather than once per frame.
    if (format < 0 || format > 3) {
        ENG_LOG("SpriteFrameCache: sheet '%s' has unsupported format %d", sourceName.c_str(), format);
        return false;
    }
    for (const auto& [name, value] : frames->dict) {
        FrameData data;
        std::string why;
        if (name.empty()) {
            ENG_LOG("SpriteFrameCache: sheet '%s' has a frame without a name", sourceName.c_str());
            ok = false;
            continue;
        }
        if (!readFrame(value, format, data, why)) {
            // A frame cut off by a parse fault was already reported with the fault.
            if (value.complete || parsed.ok)
                ENG_LOG("SpriteFrameCache: frame '%s' of '%s' rejected: %s", name.c_str(), sourceName.c_str(),
                        why.c_str());
            ok = false;
            continue;
        }
        if (!insidePage(data, *texture)) {
            ENG_LOG("SpriteFrameCache: frame '%s' of '%s' rejected: rectangle {%g,%g,%g,%g}%s outside the %dx%d page",
                    name.c_str(), sourceName.c_str(), data.rect.origin.x, data.rect.origin.y, data.rect.size.width,
                    data.rect.size.height, data.rotated ? " (rotated)" : "", texture->getPixelsWide(),
                    texture->getPixelsHigh());
            ok = false;
            continue;
        }
        // The sheet lists its page's pixels; frames are kept in design units.
        const float unit = 1.f / texture->getScale();
        // With a texture scale of 2, the pixel rectangle {100,40,60,20} becomes {50,20,30,10}.
        // Width and height are not swapped for a rotated frame; the flag travels with it.
        const Rect rect(data.rect.origin.x * unit, data.rect.origin.y * unit, data.rect.size.width * unit,
                        data.rect.size.height * unit);
        SpriteFrame* frame = SpriteFrame::create(texture, rect, data.rotated, data.offset * unit,
                                                 Size(data.original.width * unit, data.original.height * unit));
        if (!frame) {
            ok = false;
            continue;
        }
        addSpriteFrame(frame, name);
        // Aliases share the same frame object instead of getting copies.
        for (const std::string& alias : data.aliases) addSpriteFrame(frame, alias);
    }
    return ok;
}

// Returns a name relative to the sheet's folder, so callers must put the directory of `path` in
// front. `plistFile` serves only the log message.
std::string SpriteFrameCache::pageOf(const std::string& path, const std::string& text,
                                     const std::string& plistFile) const {
    // The page is named in the metadata and sits next to the sheet.
    std::string pageName;
    plist::ParseResult parsed = plist::parse(text);
    if (parsed.root.isDict()) {
        if (const plist::Value* meta = parsed.root.find("metadata"); meta && meta->isDict()) {
            // The second key is consulted only when the first is absent. A first key that is not a
            // string leads to the fallback name instead.
            const plist::Value* name = meta->find("textureFileName");
            if (!name) name = meta->find("realTextureFileName");
            if (name && name->type == plist::Value::Type::String) pageName = name->text;
        }
    }
    if (pageName.find("..") != std::string::npos || (!pageName.empty() && pageName[0] == '/')) {
        ENG_LOG("SpriteFrameCache: sheet '%s' names page '%s' outside its folder; using the sheet's own name",
                plistFile.c_str(), pageName.c_str());
        pageName.clear();
    }
    if (pageName.empty()) {
        // Only the last extension is replaced: "ui/hero.v2.plist" gives "hero.v2.png".
        std::string base = path.substr(FileUtils::directoryOf(path).size());
        std::size_t dot = base.rfind('.');
        pageName = (dot == std::string::npos ? base : base.substr(0, dot)) + ".png";
    }
    return pageName;
}

// Loads the page without adding frames or marking the sheet as loaded. It builds the image path
// exactly as addSpriteFramesWithFile does, and the two must stay in step for the preloaded page to
// be the one used later.
Texture2D* SpriteFrameCache::preloadPage(const std::string& plistFile) {
    FileUtils& files = FileUtils::instance();
    const std::string path = plistFile.empty() ? std::string() : files.fullPathForFilename(plistFile);
    const std::string text = path.empty() ? std::string() : files.getStringFromFile(path);
    if (text.empty()) return nullptr;
    return TextureCache::instance().addImage(FileUtils::directoryOf(path) + pageOf(path, text, plistFile));
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
    FileUtils& files = FileUtils::instance();
    std::string path = plistFile.empty() ? std::string() : files.fullPathForFilename(plistFile);
    if (path.empty()) {
        ENG_LOG("SpriteFrameCache: sheet '%s' not found", plistFile.c_str());
        return false;
    }
    // Compares resolved paths, so two spellings of one file count as the same sheet. Removing
    // single frames does not clear this entry; only removeAll lets the sheet load again.
    if (std::find(loadedSheets_.begin(), loadedSheets_.end(), path) != loadedSheets_.end()) return true;
    std::string text = files.getStringFromFile(path);
    if (text.empty()) {
        ENG_LOG("SpriteFrameCache: sheet '%s' is empty or unreadable", plistFile.c_str());
        return false;
    }

    const std::string pageName = pageOf(path, text, plistFile);
    Texture2D* page = TextureCache::instance().addImage(FileUtils::directoryOf(path) + pageName);
    if (!page) {
        ENG_LOG("SpriteFrameCache: page '%s' of sheet '%s' is missing or broken", pageName.c_str(), plistFile.c_str());
        return false;
    }
    bool ok = addSpriteFramesWithData(text, page, plistFile);
    // A sheet with any fault is not recorded, so the next call reads it again and replaces the
    // frames it had already added.
    if (ok) loadedSheets_.push_back(path);
    return ok;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    // A name already in use is taken over by the newer frame, also across sheets.
    frames_[name] = frame;
}

// Gives null for an unknown name. The returned pointer is a plain one, while the cache's own
// handle stays in the map.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second.get();
}

// Drops this one name; aliases of the same frame remain.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeAll() {
    frames_.clear();
    // Must be cleared along with the frames, or loading a sheet again would report success without
    // adding anything.
    loadedSheets_.clear();
}

}  // namespace eng

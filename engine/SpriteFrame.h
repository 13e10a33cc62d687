#pragma once
// Sprite frames (a rectangle of a texture) and the frame cache that loads
// sprite sheets (.plist, formats 0-3: rotated and trimmed frames).

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // rect: in the texture's design units (its pixels over its scale; the
    // pixels themselves at scale 1), origin top-left, size unrotated. rotated: stored turned 90 degrees clockwise in the texture.
    // offset: centre of the trimmed rect relative to the centre of the
    // untrimmed picture, y up. originalSize: untrimmed size.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    // The whole texture.
    static SpriteFrame* create(Texture2D* texture);
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();
    // Loads a sheet by file name (looked up through FileUtils); its page is
    // the texture named in the sheet's metadata, next to the sheet. Returns
    // false with a log line when the file is missing or malformed; frames that
    // parsed before the fault stay loaded. Loading the same sheet twice is a no-op.
    bool addSpriteFramesWithFile(const std::string& plistFile);
    // Loads the sheet's page into the texture cache (decoding it on the side) without its frames,
    // so that loading the sheet later finds the page ready. Null when the sheet or page is missing.
    Texture2D* preloadPage(const std::string& plistFile);
    // Parses sheet text whose page is `texture` (for tests and tools).
    bool addSpriteFramesWithData(const std::string& plistText, Texture2D* texture, const std::string& sourceName);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasFrame(const std::string& name) const { return frames_.count(name) != 0; }
    void removeSpriteFrameByName(const std::string& name);
    void removeAll();
    std::size_t size() const { return frames_.size(); }

private:
    // The page file a sheet names (next to the sheet), "" when the sheet is missing or empty.
    std::string pageOf(const std::string& plistPath, const std::string& text, const std::string& plistFile) const;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::vector<std::string> loadedSheets_;
};

}  // namespace eng

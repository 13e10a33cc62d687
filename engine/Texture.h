#pragma once
// Textures and the texture cache.
//
// A texture knows its pixel size from the PNG header alone. Pixels are decoded
// (and premultiplied) only when a renderer exists; with --no-render nothing is
// decoded and no GL is touched.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace eng {

// Pixels decoded elsewhere (the browser's own image decoder, web/host), asked by path before the
// engine decodes a picture file itself. They are straight RGBA; the engine premultiplies them as
// it does its own decode's, so the picture is the same either way.
class PixelSource {
public:
    virtual ~PixelSource() = default;
    // The source is still decoding `path`: its pixels are on their way.
    virtual bool coming(const std::string& path) = 0;
    // Hands over the source's pixels of `path` (exactly width x height, rows from the top) and
    // forgets them; false when it has none (the engine decodes the file then).
    virtual bool take(const std::string& path, int width, int height, std::vector<uint8_t>& rgba) = 0;
    // Before (`begin`) and after every picture's hand-over or decode and its premultiplication, for
    // the host's figures; `fromSource` (after) tells which it was.
    virtual void decoding(const std::string& path, int width, int height, bool begin, bool fromSource) {
        (void)path, (void)width, (void)height, (void)begin, (void)fromSource;
    }
};

class Texture2D : public Ref {
public:
    // Reads a PNG file (whole-file bytes). Returns null with a log line when it is not a PNG.
    static Texture2D* createFromPngData(const std::vector<uint8_t>& bytes, const std::string& name, bool decodePixels);
    // Raw premultiplied RGBA pixels, rows from the top.
    static Texture2D* createFromPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& name);
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Pixels per design unit: 1, or more for a picture of a set drawn larger (the search path
    // it was found in says). Sizes, rectangles and texture coordinates are in design units.
    float getScale() const { return scale_; }
    Size getContentSize() const { return Size(float(width_) / scale_, float(height_) / scale_); }
    const std::string& getName() const { return name_; }
    // Premultiplied RGBA, rows from the top; empty when not decoded, or when
    // the copy was dropped after upload (see dropColourAfterUpload).
    const std::vector<uint8_t>& getPixels() const {
        settle();
        return pixels_;
    }
    // The picture was decoded: its RGBA, or at least its alpha plane, is here.
    // The pixels are here or will be without waiting (no decode still running on the side, nor
    // in the pixel source).
    bool isDecoded() const;
    // The picture's pixels are still coming from the pixel source and the cache waits for them
    // (TextureCache::setWaitForComingPixels): not drawn yet, and counted as waited for.
    bool waitForPixels() const;
    bool hasPixels() const {
        settle();
        return !pixels_.empty() || !alpha_.empty();
    }
    // Every pixel is fully opaque (known once decoded): the renderer may draw
    // it with blending off.
    bool isOpaque() const {
        settle();
        return opaque_;
    }
    // Sheet and font pages end in an opaque white block of this side in their
    // bottom-right corner (the asset generator puts it there).
    static constexpr int kWhiteBlockSide = 4;
    // The picture has that block (known once decoded): a solid colour quad can
    // be drawn from the block's centre, where linear filtering reads white
    // alone, in the same draw call as the picture's own quads.
    bool hasWhiteBlock() const {
        settle();
        return whiteBlock_;
    }
    // The block's centre in texture coordinates (v from the top).
    Vec2 whiteBlockCentre() const;
    // Makes the RGBA copy available: decodes now, from the file the texture was
    // loaded from, when loading skipped it (the renderer came later) or the copy
    // was dropped. False when that cannot be done.
    bool ensurePixels();
    // Once the GPU holds the picture, the RGBA copy is only needed again by
    // another renderer, and a file-backed texture can decode it anew: keep the
    // alpha plane (for alphaAt) and free the rest. Textures made from raw
    // pixels keep their copy.
    void dropColourAfterUpload();
    // Renderer-owned handle (0 = not uploaded yet).
    unsigned getHandle() const { return handle_; }
    void setHandle(unsigned handle) { handle_ = handle; }
    // Which renderer the handle belongs to (a handle is meaningless to any other
    // renderer, e.g. after the window and its context were made anew).
    void setHandle(unsigned handle, unsigned owner) {
        handle_ = handle;
        handleOwner_ = owner;
    }
    unsigned getHandleOwner() const { return handleOwner_; }
    // Called with (handle, owner) when a texture that holds a handle dies, so the
    // renderer can free it. Installed by the renderer, cleared when it goes.
    using HandleReleaser = void (*)(unsigned handle, unsigned owner);
    static void setHandleReleaser(HandleReleaser releaser);
    // Alpha (0..255) of the pixel at (x, y) from the top-left; 0 outside or undecoded.
    uint8_t alphaAt(int x, int y) const;

    Texture2D() = default;
    // A picture's decode on the decoding threads (engine/core/Texture.cpp).
    struct DecodeJob;

private:
    int width_ = 0, height_ = 0;
    float scale_ = 1.f;
    std::string name_;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> alpha_;  // one byte a pixel, kept when the RGBA copy is dropped
    bool opaque_ = false;
    bool whiteBlock_ = false;
    void setPixels(std::vector<uint8_t> rgba);
    // A decode queued for the decoding threads (TextureCache::addImage), taken in
    // by the first look at the pixels (which decodes it there if no thread has
    // started on it yet).
    mutable std::shared_ptr<DecodeJob> pending_;
    void settle() const {
        if (pending_) const_cast<Texture2D*>(this)->takeDecoded();
    }
    void takeDecoded();
    unsigned handle_ = 0;
    unsigned handleOwner_ = 0;
    std::string sourceFile_;  // set for textures read from a file
    bool decodeFailed_ = false;
    friend class TextureCache;
};

// Loaded textures by resolved path.
class TextureCache {
public:
    static TextureCache& instance();
    // Decode pixels on load (set by the host when it has a renderer).
    void setDecodePixels(bool decode) { decode_ = decode; }
    bool decodesPixels() const { return decode_; }
    // Pixels decoded elsewhere, asked before a file is decoded here (null: none). Builds without
    // decoding threads only: the source is asked on whichever thread decodes.
    void setPixelSource(PixelSource* source) { source_ = source; }
    PixelSource* pixelSource() const { return source_; }
    // While set, a picture whose pixels are still coming from the source is not decoded here when
    // looked at: it stays empty until they are in (a first frame waits for them rather than
    // decoding the picture a second time).
    void setWaitForComingPixels(bool wait) { waitForComing_ = wait; }
    bool waitsForComingPixels() const { return waitForComing_ && source_ != nullptr; }
    // Looks at pictures left empty that way since the last call.
    int takeWaitedCount() {
        const int count = waited_;
        waited_ = 0;
        return count;
    }
    void noteWaited() { ++waited_; }
    // Looks the name up through FileUtils. Null (and one log line per name) when missing or broken.
    Texture2D* addImage(const std::string& fileName);
    Texture2D* getTextureForKey(const std::string& fileName) const;
    // Removes from the index only: sprites and frames that hold the texture keep it alive,
    // and the next addImage of that file loads a fresh one.
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& fileName);
    void removeAll();
    std::size_t size() const { return textures_.size(); }
    // After the search paths changed from `before` (another set of the art): every loaded
    // picture that now resolves to another file of the same design size takes that file's pixels, in the same
    // texture object, so frames, sprites and fonts that hold it draw from the new pixels
    // unchanged; its pixels decode when next drawn. A file of another design size is refused
    // with a log line and the old one kept. Returns how many were swapped.
    int reloadFromSearchPaths(const std::vector<std::string>& before);

private:
    static void decodeOnTheSide(Texture2D& texture, std::vector<uint8_t> bytes);
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    bool decode_ = false;
    PixelSource* source_ = nullptr;
    bool waitForComing_ = false;
    int waited_ = 0;
    // Names already reported as missing or broken (one log line each).
    std::unordered_set<std::string> reported_;
};

}  // namespace eng

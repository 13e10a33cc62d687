/*
 * Holds pictures as premultiplied RGBA pixels and caches them by full path. TextureCache::addImage
 * either decodes a file at once or, with decode_ off, reads just its size and leaves the pixels to
 * ensurePixels, which the renderer calls before uploading. After the upload dropColourAfterUpload
 * trades the colour for an alpha plane, and ensurePixels can read the file again if the colour is
 * needed once more. Both steps depend on sourceFile_, which addImage sets.
 */
#include "engine/Texture.h"

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace eng {

namespace {
Texture2D::HandleReleaser gReleaser = nullptr;
}

void Texture2D::setHandleReleaser(HandleReleaser releaser) { gReleaser = releaser; }

// width_ and height_ must be set first, since the white block test measures the buffer against
// them. An empty buffer clears both flags. opaque_ and whiteBlock_ outlive the colour when it is
// dropped, so the renderer can still read them after the upload.
void Texture2D::setPixels(std::vector<uint8_t> rgba) {
    pixels_ = std::move(rgba);
    opaque_ = !pixels_.empty();
    for (std::size_t i = 3; i < pixels_.size() && opaque_; i += 4) opaque_ = pixels_[i] == 255;
    // A few texels, looked at once, while the colour is here.
    whiteBlock_ = width_ >= kWhiteBlockSide && height_ >= kWhiteBlockSide &&
                  pixels_.size() == std::size_t(width_) * std::size_t(height_) * 4;
    // Tests the right-hand end of each of the bottom rows, all four channels at once; whiteBlock_
    // in the condition ends the scan at the first row that fails.
    for (int y = height_ - kWhiteBlockSide; whiteBlock_ && y < height_; ++y) {
        const uint8_t* row =
            &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(width_ - kWhiteBlockSide)) * 4];
        whiteBlock_ = std::all_of(row, row + kWhiteBlockSide * 4, [](uint8_t c) { return c == 255; });
    }
}

Vec2 Texture2D::whiteBlockCentre() const {
    // Half a side in from the right and bottom edges: a side of 4 in a width of 64 would give (64
    // - 2) / 64 = 0.96875.
    const float half = kWhiteBlockSide / 2.f;
    return Vec2((float(width_) - half) / float(width_), (float(height_) - half) / float(height_));
}

Texture2D::~Texture2D() {
    // The owner goes along with the handle because handle numbers are only meaningful within the
    // renderer that made them.
    if (handle_ != 0 && gReleaser) gReleaser(handle_, handleOwner_);
}

// Without decodePixels only the size is read and pixels stays empty, so the texture needs a
// sourceFile_ before ensurePixels can fill it.
Texture2D* Texture2D::createFromPngData(const std::vector<uint8_t>& bytes, const std::string& name, bool decodePixels) {
    int width = 0, height = 0;
    std::string error;
    std::vector<uint8_t> pixels;
    bool ok = decodePixels ? decodePng(bytes, pixels, width, height, &error)
                           : readPngSize(bytes.data(), bytes.size(), width, height, &error);
    if (!ok) {
        ENG_LOG("Texture: '%s' is not a usable PNG (%s)", name.c_str(), error.c_str());
        return nullptr;
    }
    if (decodePixels) premultiplyAlpha(pixels);
    return makePooledWith<Texture2D>([&](Texture2D& t) {
        t.width_ = width;
        t.height_ = height;
        t.name_ = name;
        t.setPixels(std::move(pixels));
        return true;
    });
}

// Stores the pixels as they come: the caller premultiplies, as addImage does.
Texture2D* Texture2D::createFromPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& name) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        ENG_LOG("Texture: '%s' has a bad pixel buffer (%dx%d, %zu bytes)", name.c_str(), width, height, rgba.size());
        return nullptr;
    }
    return makePooledWith<Texture2D>([&](Texture2D& t) {
        t.width_ = width;
        t.height_ = height;
        t.name_ = name;
        t.setPixels(std::move(rgba));
        return true;
    });
}

bool Texture2D::ensurePixels() {
    if (!pixels_.empty()) return true;
    // decodeFailed_ makes a failure final, so a texture drawn every frame does not go back to the
    // disk each time.
    if (sourceFile_.empty() || decodeFailed_) return false;
    std::vector<uint8_t> bytes = FileUtils::instance().getDataFromFile(sourceFile_);
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    std::string error = "unreadable";
    if (bytes.empty() || !decodePng(bytes, pixels, width, height, &error) || width != width_ || height != height_) {
        if (width != width_ || height != height_) error = "the file changed size";
        ENG_LOG("Texture: cannot decode '%s' (%s)", sourceFile_.c_str(), error.c_str());
        decodeFailed_ = true;
        return false;
    }
    premultiplyAlpha(pixels);
    setPixels(std::move(pixels));
    // pixels_ carries the alpha again, so the separate plane would be a second copy.
    std::vector<uint8_t>().swap(alpha_);
    return true;
}

void Texture2D::dropColourAfterUpload() {
    // Without a file to reload from, the colour has to stay.
    if (sourceFile_.empty() || pixels_.empty()) return;
    const std::size_t count = std::size_t(width_) * std::size_t(height_);
    // One byte per texel remains for alphaAt: a 100x50 picture shrinks from 20000 bytes to 5000.
    // Swapping with an empty vector gives the memory back, which clear() would not.
    alpha_.resize(count);
    for (std::size_t i = 0; i < count; ++i) alpha_[i] = pixels_[i * 4 + 3];
    std::vector<uint8_t>().swap(pixels_);
}

// Answers 0 outside the picture and also while neither pixels nor alpha plane are loaded; it does
// not trigger a decode.
uint8_t Texture2D::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const std::size_t index = std::size_t(y) * std::size_t(width_) + std::size_t(x);
    if (!pixels_.empty()) return pixels_[index * 4 + 3];
    if (!alpha_.empty()) return alpha_[index];
    return 0;
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

// Textures are keyed by resolved path, so two names for one file share a texture. reported_ holds
// the names as asked for, so a failing name is logged once until removeAll forgets it.
Texture2D* TextureCache::addImage(const std::string& fileName) {
    std::string path = fileName.empty() ? std::string() : FileUtils::instance().fullPathForFilename(fileName);
    if (path.empty()) {
        if (reported_.insert(fileName).second) ENG_LOG("TextureCache: image '%s' not found", fileName.c_str());
        return nullptr;
    }
    auto found = textures_.find(path);
    if (found != textures_.end()) return found->second.get();
    std::vector<uint8_t> bytes = FileUtils::instance().getDataFromFile(path);
    Texture2D* texture = nullptr;
    if (bytes.empty()) {
        if (reported_.insert(fileName).second)
            ENG_LOG("TextureCache: image '%s' is empty or unreadable", fileName.c_str());
        return nullptr;
    }
    // A broken file is logged once here; createFromPngData's own line would repeat every call.
    int width = 0, height = 0;
    std::string error;
    if (!readPngSize(bytes.data(), bytes.size(), width, height, &error)) {
        if (reported_.insert(fileName).second)
            ENG_LOG("TextureCache: image '%s' is broken (%s)", fileName.c_str(), error.c_str());
        return nullptr;
    }
    if (decode_) {
        std::vector<uint8_t> pixels;
        if (!decodePng(bytes, pixels, width, height, &error)) {
            if (reported_.insert(fileName).second)
                ENG_LOG("TextureCache: image '%s' is broken (%s)", fileName.c_str(), error.c_str());
            return nullptr;
        }
        premultiplyAlpha(pixels);
        texture = Texture2D::createFromPixels(width, height, std::move(pixels), path);
    } else {
        texture = Texture2D::createFromPngData(bytes, path, false);
    }
    if (!texture) return nullptr;
    texture->sourceFile_ = path;
    textures_[path] = texture;
    return texture;
}

// Tries the name as a ready key before resolving it, and never loads a file.
Texture2D* TextureCache::getTextureForKey(const std::string& fileName) const {
    auto found = textures_.find(fileName);
    if (found != textures_.end()) return found->second.get();
    std::string path = fileName.empty() ? std::string() : FileUtils::instance().fullPathForFilename(fileName);
    if (path.empty()) return nullptr;
    found = textures_.find(path);
    return found == textures_.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    // The map is keyed by path, so finding a texture by pointer takes a full walk; erase hands
    // back the next valid iterator.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& fileName) {
    if (textures_.erase(fileName) != 0) return;
    std::string path = fileName.empty() ? std::string() : FileUtils::instance().fullPathForFilename(fileName);
    if (!path.empty()) textures_.erase(path);
}

void TextureCache::removeAll() {
    textures_.clear();
    reported_.clear();
}

}  // namespace eng

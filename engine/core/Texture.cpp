#include "engine/Texture.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace eng {

namespace {
Texture2D::HandleReleaser gReleaser = nullptr;
// A browser build without threads decodes where it loads.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kDecodeOnThreads = false;
#else
constexpr bool kDecodeOnThreads = true;
#endif

// The live textures read from files (TextureCache::reloadFromSearchPaths).
std::unordered_set<Texture2D*>& fileTextures() {
    // Never destroyed: textures released in static teardown still leave it.
    static auto* live = new std::unordered_set<Texture2D*>;
    return *live;
}
}  // namespace

// Decoding threads: one fewer than the cores (at least one, at most four), taking the pictures
// in the order they were loaded. A picture looked at before a thread started on it is decoded
// by the one looking (the frame that draws it need not wait behind the pictures queued before).
struct Texture2D::DecodeJob {
    enum class State { Queued, Running, Done };
    std::mutex mutex;
    std::condition_variable done;
    std::atomic<State> state{State::Queued};
    std::string path;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;  // the header's size until decoded
    std::string error;

    void run() {
        PixelSource* source = TextureCache::instance().pixelSource();
        if (source) source->decoding(path, width, height, true, false);
        const bool given = source && source->take(path, width, height, rgba);
        if (given || decodePng(bytes, rgba, width, height, &error))
            premultiplyAlpha(rgba);
        else
            rgba.clear();
        if (source) source->decoding(path, width, height, false, given);
        std::vector<uint8_t>().swap(bytes);
    }
    // Starts the job when nobody has: true for the caller that did.
    bool claim() {
        State queued = State::Queued;
        return state.compare_exchange_strong(queued, State::Running);
    }
    void finish() {
        std::lock_guard<std::mutex> lock(mutex);
        state = State::Done;
        done.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [this] { return state == State::Done; });
    }
};

namespace {

// The cores this process may run on (a CI job pinned to two sees two).
unsigned usableCores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(CPU_COUNT(&set));
#endif
    return std::thread::hardware_concurrency();
}

class DecodeThreads {
public:
    static DecodeThreads& instance() {
        // Never destroyed: its threads wait for work until the process ends.
        static auto* threads = new DecodeThreads;
        return *threads;
    }
    void push(std::shared_ptr<Texture2D::DecodeJob> job) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!started_) {
            started_ = true;
            const unsigned cores = usableCores();
            const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
            for (unsigned i = 0; i < count; ++i) std::thread([this] { work(); }).detach();
        }
        queue_.push_back(std::move(job));
        wake_.notify_one();
    }

private:
    void work() {
        for (;;) {
            std::shared_ptr<Texture2D::DecodeJob> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return !queue_.empty(); });
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            if (!job->claim()) continue;
            job->run();
            job->finish();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Texture2D::DecodeJob>> queue_;
    bool started_ = false;
};

}  // namespace

void TextureCache::decodeOnTheSide(Texture2D& texture, std::vector<uint8_t> bytes) {
    auto job = std::make_shared<Texture2D::DecodeJob>();
    job->path = texture.sourceFile_;
    job->width = texture.width_;
    job->height = texture.height_;
    job->bytes = std::move(bytes);
    texture.pending_ = job;
    // Without threads the job waits for the first look at the pixels (or the renderer's upload
    // ahead of the first draw, one picture a frame).
    if (kDecodeOnThreads) DecodeThreads::instance().push(std::move(job));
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

bool Texture2D::isDecoded() const {
    if (!pending_ || pending_->state == DecodeJob::State::Done) return true;
    if (kDecodeOnThreads) return false;
    // Decoded here when looked at, unless the pixel source is still busy with it.
    PixelSource* source = TextureCache::instance().pixelSource();
    return !source || !source->coming(pending_->path);
}

bool Texture2D::waitForPixels() const {
    TextureCache& cache = TextureCache::instance();
    if (kDecodeOnThreads || !pending_ || !cache.waitsForComingPixels() || isDecoded()) return false;
    cache.noteWaited();
    return true;
}

void Texture2D::takeDecoded() {
    if (waitForPixels()) return;
    std::shared_ptr<DecodeJob> job = std::move(pending_);
    if (job->claim()) {
        job->run();
        job->finish();
    } else {
        job->wait();
    }
    if (job->rgba.empty() || job->width != width_ || job->height != height_) {
        ENG_LOG("Texture: '%s' is broken (%s)", name_.c_str(),
                job->error.empty() ? "the size changed" : job->error.c_str());
        decodeFailed_ = true;
        return;
    }
    setPixels(std::move(job->rgba));
}

Vec2 Texture2D::whiteBlockCentre() const {
    // Half a side in from the right and bottom edges: a side of 4 in a width of 64 would give (64
    // - 2) / 64 = 0.96875.
    const float half = kWhiteBlockSide / 2.f;
    return Vec2((float(width_) - half) / float(width_), (float(height_) - half) / float(height_));
}

Texture2D::~Texture2D() {
    if (!sourceFile_.empty()) fileTextures().erase(this);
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
    settle();
    if (!pixels_.empty()) return true;
    if (pending_) return false;  // still coming from the pixel source (waitForPixels)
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
    std::vector<uint8_t>().swap(alpha_);
    return true;
}

void Texture2D::dropColourAfterUpload() {
    settle();
    if (sourceFile_.empty() || pixels_.empty()) return;
    const std::size_t count = std::size_t(width_) * std::size_t(height_);
    alpha_.resize(count);
    for (std::size_t i = 0; i < count; ++i) alpha_[i] = pixels_[i * 4 + 3];
    std::vector<uint8_t>().swap(pixels_);
}

uint8_t Texture2D::alphaAt(int x, int y) const {
    settle();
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
    texture = Texture2D::createFromPngData(bytes, path, false);
    if (!texture) return nullptr;
    texture->sourceFile_ = path;
    // Decoded on the decoding threads: the pages a scene loads one after another decode side by
    // side, and while the scene is still being built; the first look at the pixels waits. A
    // build without threads decodes at that first look, so a page loaded ahead of its scene costs
    // nothing until it is drawn or uploaded.
    if (decode_) decodeOnTheSide(*texture, std::move(bytes));
    fileTextures().insert(texture);
    texture->scale_ = FileUtils::instance().scaleOfPath(path);
    textures_[path] = texture;
    return texture;
}

int TextureCache::reloadFromSearchPaths(const std::vector<std::string>& before) {
    const FileUtils& files = FileUtils::instance();
    int swapped = 0;
    // Every picture read from a file, listed here or not (a loose picture's frame may hold the
    // only reference), in a fixed order.
    std::vector<Texture2D*> live(fileTextures().begin(), fileTextures().end());
    std::sort(live.begin(), live.end(),
              [](const Texture2D* a, const Texture2D* b) { return a->sourceFile_ < b->sourceFile_; });
    for (Texture2D* texture : live) {
        Texture2D& t = *texture;
        const std::string was = t.sourceFile_;
        const std::string name = FileUtils::nameUnder(before, was);
        const std::string path = name.empty() ? std::string() : files.fullPathForFilename(name);
        if (path.empty() || path == was) continue;
        std::vector<uint8_t> bytes = files.getDataFromFile(path);
        int width = 0, height = 0;
        std::string error = "unreadable";
        const float scale = files.scaleOfPath(path);
        if (bytes.empty() || !readPngSize(bytes.data(), bytes.size(), width, height, &error)) {
            ENG_LOG("TextureCache: '%s' cannot replace '%s' (%s)", path.c_str(), was.c_str(), error.c_str());
            continue;
        }
        const Size size = t.getContentSize();
        if (float(width) / scale != size.width || float(height) / scale != size.height) {
            ENG_LOG("TextureCache: '%s' (%dx%d at %g a unit) is not the design size of '%s' (%gx%g); kept the old one",
                    path.c_str(), width, height, double(scale), was.c_str(), double(size.width), double(size.height));
            continue;
        }
        // A decode of the old file is of no use now (one already running finishes on its own).
        if (t.pending_) t.pending_->claim();
        t.pending_.reset();
        if (t.handle_ != 0 && gReleaser) gReleaser(t.handle_, t.handleOwner_);
        t.handle_ = 0;
        t.handleOwner_ = 0;
        t.width_ = width;
        t.height_ = height;
        t.scale_ = scale;
        t.name_ = path;
        t.sourceFile_ = path;
        t.decodeFailed_ = false;
        std::vector<uint8_t>().swap(t.pixels_);
        std::vector<uint8_t>().swap(t.alpha_);
        // Opaqueness and the white block are known again once the new pixels are decoded.
        t.opaque_ = false;
        t.whiteBlock_ = false;
        if (decode_) decodeOnTheSide(t, std::move(bytes));
        auto listed = textures_.find(was);
        if (listed != textures_.end() && listed->second.get() == &t) {
            RefPtr<Texture2D> keep = std::move(listed->second);
            textures_.erase(listed);
            textures_[path] = std::move(keep);
        }
        ++swapped;
    }
    return swapped;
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

// The browser's own image decoder as the engine's pixel source: the page's worker
// (web/page/decode-worker.js) decodes the art pack's pictures while the wasm compiles and starts,
// and the engine asks the page by path before decoding a picture with its own libpng. The pixels
// come straight (not premultiplied); the engine premultiplies them as its own.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Texture.h"
#include "web/host/WebHost.h"

namespace {

EM_JS(int, pagePixelsComing, (const char* path),
      { return Module.pictures && Module.pictures.coming(UTF8ToString(path)) ? 1 : 0; });

EM_JS(int, pagePixelsReady, (const char* path, int width, int height),
      { return Module.pictures && Module.pictures.ready(UTF8ToString(path), width, height) ? 1 : 0; });

// Copies the pixels into the game's memory (read HEAPU8 now: it may have grown) and forgets them.
EM_JS(void, pageTakePixels, (const char* path, uint8_t* into), { Module.pictures.take(UTF8ToString(path), into); });

EM_JS(void, pagePictureDecoded, (const char* path, int width, int height, double ms, int fromPage), {
    if (Module.pictures) Module.pictures.decoded(UTF8ToString(path), width, height, ms, fromPage > 0);
});

class PagePixels : public eng::PixelSource {
public:
    bool coming(const std::string& path) override { return pagePixelsComing(path.c_str()) != 0; }
    bool take(const std::string& path, int width, int height, std::vector<uint8_t>& rgba) override {
        if (!pagePixelsReady(path.c_str(), width, height)) return false;
        rgba.resize(std::size_t(width) * std::size_t(height) * 4);
        pageTakePixels(path.c_str(), rgba.data());
        return true;
    }
    void decoding(const std::string& path, int width, int height, bool begin, bool fromSource) override {
        if (begin) {
            startedAt_ = emscripten_get_now();
            return;
        }
        pagePictureDecoded(path.c_str(), width, height, emscripten_get_now() - startedAt_, fromSource ? 1 : 0);
    }

private:
    double startedAt_ = 0;
};

std::vector<uint8_t> ownDecode;

}  // namespace

namespace web {

void installPagePixels() {
    static PagePixels pixels;
    eng::TextureCache& cache = eng::TextureCache::instance();
    cache.setPixelSource(&pixels);
    // The first frame shows once the pictures it draws are in (WebLoop.cpp).
    cache.setWaitForComingPixels(true);
}

}  // namespace web

extern "C" {

// The game's own decode of a picture file (straight RGBA, as libpng gives it), for the browser
// test's comparison with the browser's decoder; null when it cannot be decoded. Valid until the
// next call; coralnest_own_decode_bytes() is its length.
EMSCRIPTEN_KEEPALIVE const uint8_t* coralnest_own_decode(const char* path) {
    std::vector<uint8_t> bytes = eng::FileUtils::instance().getDataFromFile(path);
    int width = 0, height = 0;
    if (bytes.empty() || !eng::decodePng(bytes, ownDecode, width, height, nullptr)) ownDecode.clear();
    return ownDecode.empty() ? nullptr : ownDecode.data();
}

EMSCRIPTEN_KEEPALIVE int coralnest_own_decode_bytes() { return int(ownDecode.size()); }

}  // extern "C"

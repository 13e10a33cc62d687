// PNG loading: the header-only size read (what --no-render uses) and the full
// decode with premultiplication, then the encoder on what was decoded.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::quietLog();
    const std::vector<uint8_t> bytes(data, data + size);
    {
        eng::RefPtr<eng::Texture2D> header = eng::Texture2D::createFromPngData(bytes, "fuzz.png", false);
        eng::RefPtr<eng::Texture2D> decoded = eng::Texture2D::createFromPngData(bytes, "fuzz.png", true);
        if (decoded) {
            // A decoded picture has the size its header claims, and premultiplied colours never exceed alpha.
            if (!header || header->getPixelsWide() != decoded->getPixelsWide() ||
                header->getPixelsHigh() != decoded->getPixelsHigh())
                std::abort();
            const std::vector<uint8_t>& px = decoded->getPixels();
            if (px.size() != std::size_t(decoded->getPixelsWide()) * std::size_t(decoded->getPixelsHigh()) * 4)
                std::abort();
            for (std::size_t i = 0; i < px.size(); i += 4)
                if (px[i] > px[i + 3] || px[i + 1] > px[i + 3] || px[i + 2] > px[i + 3]) std::abort();
            (void)decoded->alphaAt(decoded->getPixelsWide() - 1, decoded->getPixelsHigh() - 1);
        }
    }
    // What decodes writes back and reads again unchanged.
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (eng::decodePng(bytes, rgba, w, h) && std::size_t(w) * std::size_t(h) <= 256 * 256) {
        std::vector<uint8_t> encoded, again;
        int w2 = 0, h2 = 0;
        if (!eng::encodePng(rgba, w, h, encoded) || !eng::decodePng(encoded, again, w2, h2) || w2 != w || h2 != h ||
            again != rgba)
            std::abort();
    }
    eng::ReleasePool::current().drain();
    return 0;
}

// Sprite-sheet text: the property-list reader and the frame cache's reading
// of frames (formats 0-3, rotated and trimmed frames, aliases) on a 64 x 64 page.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/core/Plist.h"

namespace {

constexpr int kPageSide = 64;

// Walks every value the reader kept, so half-built containers are read too.
void visit(const eng::plist::Value& v, int depth) {
    double number = 0;
    bool flag = false;
    (void)v.asNumber(number);
    (void)v.asBool(flag);
    if (v.type == eng::plist::Value::Type::String) {
        double four[4];
        (void)eng::plist::parseNumbers(v.text, 2, four);
        (void)eng::plist::parseNumbers(v.text, 4, four);
    }
    if (depth > 64) return;
    for (const auto& [key, child] : v.dict) {
        if (v.find(key) == nullptr) std::abort();  // a key the reader kept must be found again
        visit(child, depth + 1);
    }
    for (const auto& child : v.array) visit(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        const eng::plist::ParseResult parsed = eng::plist::parse(text);
        visit(parsed.root, 0);
    }
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    {
        eng::RefPtr<eng::Texture2D> page = eng::Texture2D::createFromPixels(
            kPageSide, kPageSide, std::vector<uint8_t>(std::size_t(kPageSide) * kPageSide * 4, 255), "fuzz-page");
        cache.addSpriteFramesWithData(text, page.get(), "fuzz.plist");
        // Every frame the cache accepted lies inside its page and makes a sprite.
        const eng::plist::ParseResult parsed = eng::plist::parse(text);
        const eng::plist::Value* frames = parsed.root.isDict() ? parsed.root.find("frames") : nullptr;
        if (frames) {
            for (const auto& entry : frames->dict) {
                eng::SpriteFrame* frame = cache.getSpriteFrameByName(entry.first);
                if (!frame) continue;
                const eng::Rect& r = frame->getRect();
                const float w = frame->isRotated() ? r.size.height : r.size.width;
                const float h = frame->isRotated() ? r.size.width : r.size.height;
                if (!(r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + w <= kPageSide && r.origin.y + h <= kPageSide))
                    std::abort();
                (void)eng::Sprite::createWithSpriteFrame(frame);
            }
        }
    }
    cache.removeAll();
    eng::ReleasePool::current().drain();
    return 0;
}

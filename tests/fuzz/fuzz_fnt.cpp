// BMFont text (.fnt): the font reader, then a label laid out with the font
// (wrapping, alignment, kerning), read through the font cache as the game does.
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace {

// Letters, spaces, a line break, digits and a few characters beyond ASCII.
const char* const kText = "Gold 1.234.567 x9\nCatch the fish! \xc3\xa9\xe2\x82\xac \xf0\x9f\x90\x9f end";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        eng::RefPtr<eng::BitmapFont> font = eng::BitmapFont::createFromText(text, "fuzz.fnt");
        if (font) {
            for (uint32_t c : {0u, 32u, 65u, 0xe9u, 0x20acu, 0x1f41fu})
                if (const eng::FontGlyph* g = font->glyph(c)) (void)font->kerning(c, uint32_t(g->page));
        }
    }
    // The same bytes as a font file next to nothing else: its pages are missing.
    static const std::string dir = fuzz_support::scratchDir() + "/fnt";
    static const bool made = [] {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        eng::FileUtils::instance().setSearchPaths({dir + "/"});
        return !ec;
    }();
    if (made && fuzz_support::writeFile(dir + "/fuzz.fnt", data, size)) {
        eng::FontCache::instance().removeAll();
        for (int width : {0, 1, 120}) {
            for (eng::TextAlign align : {eng::TextAlign::Left, eng::TextAlign::Center, eng::TextAlign::Right}) {
                eng::Label* label = eng::Label::createWithBMFont("fuzz.fnt", kText, align, width);
                if (label) {
                    label->setString("");
                    label->setString(kText);
                }
            }
        }
        eng::FontCache::instance().removeAll();
    }
    eng::TextureCache::instance().removeAll();
    eng::ReleasePool::current().drain();
    return 0;
}

// PNG reading/writing and the texture cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>

#include "RenderTestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "support/TestSupport.h"

namespace render_test {
namespace {

// Alpha runs 0, 51, 102, 153, 204, 255 over columns 0 to 5. Column 0 is fully transparent yet
// keeps blue at 200, so an exact round trip also proves that colour under zero alpha survives
// encoding.
std::vector<uint8_t> gradient(int w, int h) {
    std::vector<uint8_t> rgba(std::size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[std::size_t((y * w + x) * 4)];
            p[0] = uint8_t(x * 40), p[1] = uint8_t(y * 40), p[2] = 200, p[3] = uint8_t(x == 0 ? 0 : 51 * (x % 6));
        }
    return rgba;
}

std::string tempPath(const std::string& name) { return ::testing::TempDir() + "coralnest-render-" + name; }

// Writes the bytes as they are, so a test can put a malformed file on disk that the PNG writer
// would not produce.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(Png, EncodeDecodeKeepsEveryPixelAndTheSizeIsReadFromTheHeaderAlone) {
    const std::vector<uint8_t> pixels = gradient(5, 3);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(eng::encodePng(pixels, 5, 3, bytes));

    int w = 0, h = 0;
    // The 8-byte signature and the 25-byte IHDR chunk (length, type, 13 data bytes, checksum) make
    // 33 bytes, so no pixel data is within reach of this call.
    EXPECT_TRUE(eng::readPngSize(bytes.data(), 33, w, h));  // signature + IHDR is enough
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);

    std::vector<uint8_t> decoded;
    ASSERT_TRUE(eng::decodePng(bytes, decoded, w, h));
    EXPECT_EQ(decoded, pixels);
}

TEST(Png, PremultiplyScalesColourByAlpha) {
    // Three pixels for three cases: at alpha 128, 200 * 128 / 255 gives 100; alpha 0 clears white
    // to black; alpha 255 leaves the colour as it was.
    std::vector<uint8_t> px = {200, 100, 50, 128, 255, 255, 255, 0, 10, 20, 30, 255};
    eng::premultiplyAlpha(px);
    EXPECT_EQ(px, (std::vector<uint8_t>{100, 50, 25, 128, 0, 0, 0, 0, 10, 20, 30, 255}));
}

TEST(Png, WritePngRejectsAWrongBufferAndAnUnwritablePath) {
    // A 2 x 1 picture needs 8 bytes, so 7 is one short.
    EXPECT_FALSE(eng::writePng(tempPath("short.png"), std::vector<uint8_t>(7), 2, 1));
    EXPECT_FALSE(eng::writePng("/nonexistent-dir/x.png", gradient(2, 2), 2, 2));
    const std::string path = tempPath("ok.png");
    ASSERT_TRUE(eng::writePng(path, gradient(2, 2), 2, 2));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0;
    EXPECT_TRUE(eng::readPngSize(bytes.data(), bytes.size(), w, h));
    std::remove(path.c_str());
}

struct BrokenPng {
    const char* name;
    std::vector<uint8_t> bytes;
    bool headerLooksFine;  // undecoded loading accepts it; only decoding finds the fault
};

// Each entry is one kind of damage done to a good 4 x 4 PNG. The damage either hits the signature
// or header, which an undecoded load already refuses, or lies behind the header, where only
// decoding notices it.
std::vector<BrokenPng> brokenPngs() {
    std::vector<uint8_t> good;
    if (!eng::encodePng(gradient(4, 4), 4, 4, good)) ADD_FAILURE() << "the test picture does not encode";
    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> corruptData = good;
    // Starts past the 33 bytes of signature and IHDR and stops before the last 12, the size of the
    // closing IEND chunk. The header therefore still reads as 4 x 4, and XOR with a nonzero value
    // changes every byte it touches.
    for (std::size_t i = 40; i < corruptData.size() - 12; ++i) corruptData[i] ^= 0x5A;
    std::vector<uint8_t> huge = good;  // header claims 100000 x 100000
    // Width sits at bytes 16 to 19 and height at 20 to 23, both big-endian: 0x000186A0 is 100000.
    huge[16] = 0, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
    huge[20] = 0, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xA0;
    std::vector<uint8_t> zero = good;
    // Only the width is cleared; the height stays 4.
    zero[16] = zero[17] = zero[18] = zero[19] = 0;
    std::vector<uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> signatureOnly(good.begin(), good.begin() + 8);
    return {
        {"empty", {}, false},
        {"not a png", notPng, false},
        {"signature only", signatureOnly, false},
        {"zero width", zero, false},
        {"huge size", huge, false},
        {"truncated", truncated, true},
        {"corrupt data", corruptData, true},
    };
}

TEST(Png, BrokenBytesNeverCrashAndEachGivesNullWithALogLine) {
    for (const BrokenPng& c : brokenPngs()) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(eng::Texture2D::createFromPngData(c.bytes, c.name, true), nullptr);
        // Checked before the undecoded load below, so the one line counted comes from the decoding
        // load. The case name is passed as the texture's name and has to appear in that line.
        EXPECT_EQ(log.count(c.name), 1);
        eng::Texture2D* undecoded = eng::Texture2D::createFromPngData(c.bytes, c.name, false);
        EXPECT_EQ(undecoded != nullptr, c.headerLooksFine);
        if (undecoded) {
            EXPECT_FALSE(undecoded->hasPixels());
        }
    }
    // These tests have no fixture to clean up after them, so the engine is reset by hand.
    testing_support::resetEngine();
}

TEST(Png, CreateFromPixelsChecksTheBufferSize) {
    LogCapture log;
    // 2 x 2 pixels need 16 bytes. In the next call an empty buffer does match a width of 0, so
    // there it is the size itself that must be refused.
    EXPECT_EQ(eng::Texture2D::createFromPixels(2, 2, std::vector<uint8_t>(15), "short"), nullptr);
    EXPECT_EQ(eng::Texture2D::createFromPixels(0, 2, {}, "empty"), nullptr);
    EXPECT_EQ(log.count("short"), 1);
    eng::Texture2D* t = eng::Texture2D::createFromPixels(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, "ok");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->alphaAt(0, 0), 4);
    EXPECT_EQ(t->alphaAt(1, 0), 8);
    // One past the right edge, then one before the left: coordinates outside the picture read as
    // transparent.
    EXPECT_EQ(t->alphaAt(2, 0), 0);
    EXPECT_EQ(t->alphaAt(-1, 0), 0);
    testing_support::resetEngine();
}

TEST(Png, APictureHasAWhiteBlockOnlyWhenItsBottomRightCornerIsOpaqueWhite) {
    // (x, y) from the top-left of the texel changed from an otherwise white-cornered picture, and its value.
    struct Case {
        const char* name;
        int width, height;
        int changedX, changedY;
        std::vector<uint8_t> changedTo;
        bool whiteBlock;
    };
    // The cases count on a block side of 4. In an 8 x 6 picture the block then covers x 4 to 7 and
    // y 2 to 5, so the changed texels are one inside it, its bottom-right corner and its top-left
    // corner. A changed x of -1 leaves the picture alone.
    const Case cases[] = {
        {"the block whole", 8, 6, -1, -1, {}, true},
        {"a page just the block's size", 4, 4, -1, -1, {}, true},
        {"one texel off-white", 8, 6, 5, 3, {255, 254, 255, 255}, false},
        {"one texel see-through", 8, 6, 7, 5, {255, 255, 255, 254}, false},
        {"the block one texel short", 8, 6, 4, 2, {0, 0, 0, 0}, false},
        {"smaller than the block", 3, 3, -1, -1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int side = eng::Texture2D::kWhiteBlockSide;
        std::vector<uint8_t> rgba(std::size_t(c.width * c.height * 4), 0);
        // Paints the corner white over a transparent page. The clamp to 0 matters for the 3 x 3
        // picture, which becomes white all over and must still report no block.
        for (int y = std::max(0, c.height - side); y < c.height; ++y)
            for (int x = std::max(0, c.width - side); x < c.width; ++x)
                std::fill_n(&rgba[std::size_t((y * c.width + x) * 4)], 4, uint8_t(255));
        if (c.changedX >= 0)
            std::copy_n(c.changedTo.begin(), 4, &rgba[std::size_t((c.changedY * c.width + c.changedX) * 4)]);
        eng::Texture2D* t = eng::Texture2D::createFromPixels(c.width, c.height, rgba, c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->hasWhiteBlock(), c.whiteBlock);
        // Undecoded, nothing is known about the corner.
        const std::string path = tempPath("white-block.png");
        ASSERT_TRUE(eng::writePng(path, rgba, c.width, c.height));
        const std::vector<uint8_t> png = eng::FileUtils::instance().getDataFromFile(path);
        std::remove(path.c_str());
        // The same bytes are loaded both ways, so only the decode flag can account for a different
        // answer.
        EXPECT_FALSE(eng::Texture2D::createFromPngData(png, c.name, false)->hasWhiteBlock());
        EXPECT_EQ(eng::Texture2D::createFromPngData(png, c.name, true)->hasWhiteBlock(), c.whiteBlock);
    }
    // The centre of the block, two texels in from both edges, v from the top.
    eng::Texture2D* page = eng::Texture2D::createFromPixels(32, 16, std::vector<uint8_t>(32 * 16 * 4, 255), "page");
    // 32 - 2 = 30 and 16 - 2 = 14. Dividing by powers of two is exact in float, so plain equality
    // works here.
    EXPECT_EQ(page->whiteBlockCentre().x, 30.f / 32.f);
    EXPECT_EQ(page->whiteBlockCentre().y, 14.f / 16.f);
    testing_support::resetEngine();
}

// Starts each test from a reset engine that can find the fixture pictures by bare name. The decode
// setting belongs to the shared cache, so it is switched off again for whatever test runs next.
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::resetEngine();
        eng::FileUtils::instance().addSearchPath(kFixtures);
    }
    void TearDown() override {
        testing_support::resetEngine();
        eng::TextureCache::instance().setDecodePixels(false);
    }
};

TEST_F(TextureCacheTest, UndecodedLoadKnowsTheSizeButHoldsNoPixels) {
    auto& cache = eng::TextureCache::instance();
    cache.setDecodePixels(false);
    eng::Texture2D* t = cache.addImage("sheet.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 32);
    EXPECT_EQ(t->getPixelsHigh(), 16);
    EXPECT_FALSE(t->hasPixels());
    // A second load under the same name must return the very same texture.
    EXPECT_EQ(cache.addImage("sheet.png"), t);
    EXPECT_EQ(cache.getTextureForKey("sheet.png"), t);
}

TEST_F(TextureCacheTest, DecodedLoadIsPremultiplied) {
    const std::string path = tempPath("half.png");
    ASSERT_TRUE(eng::writePng(path, {200, 100, 50, 128, 255, 0, 0, 255}, 2, 1));
    auto& cache = eng::TextureCache::instance();
    cache.setDecodePixels(true);
    eng::Texture2D* t = cache.addImage(path);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->hasPixels());
    EXPECT_EQ(t->getPixels(), (std::vector<uint8_t>{100, 50, 25, 128, 255, 0, 0, 255}));
    EXPECT_EQ(t->alphaAt(0, 0), 128);
    std::remove(path.c_str());
}

// A pixel source that holds straight RGBA for one path (as the browser's decoder hands it over).
class OnePictureSource : public eng::PixelSource {
public:
    OnePictureSource(std::string path, int width, int height, std::vector<uint8_t> rgba)
        : path_(std::move(path)), width_(width), height_(height), rgba_(std::move(rgba)) {}
    bool coming(const std::string&) override { return false; }
    // Counts every request, refused ones included, and hands over pixels only when path, width and
    // height all match. On false the buffer is left untouched and the cache goes on to decode the
    // file.
    bool take(const std::string& path, int width, int height, std::vector<uint8_t>& rgba) override {
        ++asked_;
        if (path != path_ || width != width_ || height != height_) return false;
        rgba = rgba_;
        return true;
    }
    // Notes only the end of each decode, along with whether the pixels came from this source or
    // from the file.
    void decoding(const std::string& path, int, int, bool begin, bool fromSource) override {
        if (!begin) finished_.push_back(path + (fromSource ? " given" : " decoded"));
    }
    std::atomic<int> asked_{0};
    std::vector<std::string> finished_;

private:
    std::string path_;
    int width_, height_;
    std::vector<uint8_t> rgba_;
};

TEST_F(TextureCacheTest, APixelSourceIsAskedFirstAndItsPixelsArePremultipliedAsTheFilesWouldBe) {
    const std::string file = tempPath("given.png");
    // The file's pixels differ from those either source holds, so the resulting texture shows
    // which of the two was used.
    ASSERT_TRUE(eng::writePng(file, {200, 100, 50, 128, 255, 0, 0, 255}, 2, 1));
    struct Case {
        const char* what;
        int width, height;              // what the source holds for the file
        std::vector<uint8_t> held;      // straight RGBA
        std::vector<uint8_t> expected;  // premultiplied
        const char* finished;
    } cases[] = {
        {"the source's pixels, premultiplied",
         2,
         1,
         {10, 20, 30, 0, 90, 60, 30, 51},
         {0, 0, 0, 0, 18, 12, 6, 51},
         " given"},
        {"a source of another size: the file",
         1,
         2,
         {1, 2, 3, 4, 5, 6, 7, 8},
         {100, 50, 25, 128, 255, 0, 0, 255},
         " decoded"},
    };
    auto& cache = eng::TextureCache::instance();
    cache.setDecodePixels(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new source for each case starts the request count and the finished list from empty.
        OnePictureSource source(file, c.width, c.height, c.held);
        cache.setPixelSource(&source);
        // Without this the second case would get the first case's texture from the cache and never
        // reach its source.
        cache.removeAll();
        eng::Texture2D* t = cache.addImage(file);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getPixels(), c.expected);
        // The cache was given the address of a local object, so it is detached before that object
        // goes out of scope.
        cache.setPixelSource(nullptr);
        EXPECT_EQ(source.asked_, 1);
        EXPECT_EQ(source.finished_, std::vector<std::string>{file + c.finished});
    }
    std::remove(file.c_str());
}

TEST_F(TextureCacheTest, MissingAndBrokenFilesGiveNullWithOneLogLinePerName) {
    const std::string broken = tempPath("broken.png");
    // Begins like a PNG but is only 7 bytes long, shorter than the 8-byte signature.
    writeFile(broken, {0x89, 'P', 'N', 'G', 1, 2, 3});
    auto& cache = eng::TextureCache::instance();
    LogCapture log;
    // Three rounds show that a repeated failure still gives null but is not logged again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.addImage("no-such-picture.png"), nullptr);
        EXPECT_EQ(cache.addImage(broken), nullptr);
        EXPECT_EQ(cache.addImage(""), nullptr);
    }
    EXPECT_EQ(log.count("no-such-picture.png"), 1);
    EXPECT_EQ(log.count("broken.png"), 1);
    // Failed loads must not leave entries behind in the cache.
    EXPECT_EQ(cache.size(), 0u);
    std::remove(broken.c_str());
}

TEST_F(TextureCacheTest, RemovingATextureDropsItFromTheIndexOnly) {
    auto& cache = eng::TextureCache::instance();
    eng::Sprite* sprite = eng::Sprite::create("sheet.png");
    ASSERT_NE(sprite, nullptr);
    // Holds the sprite for the whole test, and through it the texture once the cache has let go.
    eng::RefPtr<eng::Sprite> keep(sprite);
    eng::Texture2D* t = sprite->getTexture();
    // Only the change in the count is compared, so the test does not depend on how many owners
    // there are at this point.
    const unsigned refs = t->getReferenceCount();
    cache.removeTexture(t);
    EXPECT_EQ(cache.getTextureForKey("sheet.png"), nullptr);
    EXPECT_EQ(cache.size(), 0u);
    // Still alive and shown by the sprite; a new load makes a new texture.
    EXPECT_EQ(sprite->getTexture(), t);
    EXPECT_EQ(t->getReferenceCount(), refs - 1);
    EXPECT_EQ(t->getPixelsWide(), 32);
    eng::Texture2D* again = cache.addImage("sheet.png");
    EXPECT_NE(again, nullptr);
    // The sprite still keeps the old texture alive, so the new one cannot have been given the same
    // address and the comparison is meaningful.
    EXPECT_NE(again, t);

    // The earlier removal went by pointer; this one goes by name and must empty the index as well.
    cache.removeTextureForKey("sheet.png");
    EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace render_test

/*
 * Converts between PNG bytes and packed 8-bit RGBA pixels through libpng's simplified API.
 * Decoding first checks the header by hand, so the pixel buffer is only allocated for sides within
 * kMaxImageSide, and then lets libpng read the same bytes. Writing a file goes through the
 * in-memory encoder, so nothing is opened when encoding fails.
 */
#include <png.h>

#include <cstdio>
#include <cstring>

#include "engine/Image.h"

namespace eng {

namespace {

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

uint32_t readBigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// libpng's simplified API reports faults through png_image.message and never
// longjmps into our frames, which keeps C++ objects out of harm's way.
struct PngImage {
    png_image image;
    PngImage() {
        // Zeroing leaves the opaque pointer null, as libpng requires before a read begins; it also
        // makes the free in the destructor harmless if no read was started.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image); }
};

}  // namespace

// Needs just the first 24 bytes: 8 of signature, 4 of length, 4 of type, then width at offset 16
// and height at 20. The outputs are written only on success.
bool readPngSize(const uint8_t* data, std::size_t size, int& width, int& height, std::string* error) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // signature, chunk length, "IHDR", width, height
    if (!data || size < 24 || std::memcmp(data, kSignature, 8) != 0) {
        setError(error, "not a PNG file");
        return false;
    }
    if (std::memcmp(data + 12, "IHDR", 4) != 0) {
        setError(error, "PNG without a header chunk");
        return false;
    }
    uint32_t w = readBigEndian32(data + 16);
    uint32_t h = readBigEndian32(data + 20);
    // Compared while still unsigned: 0x80000000 would turn negative as an int and pass an upper
    // limit.
    if (w == 0 || h == 0 || w > uint32_t(kMaxImageSide) || h > uint32_t(kMaxImageSide)) {
        setError(error, "PNG size " + std::to_string(w) + "x" + std::to_string(h) + " out of range");
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

bool decodePng(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& rgba, int& width, int& height,
               std::string* error) {
    int w = 0, h = 0;
    if (!readPngSize(bytes.data(), bytes.size(), w, h, error)) return false;
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) {
        setError(error, std::string("PNG header: ") + png.image.message);
        return false;
    }
    png.image.format = PNG_FORMAT_RGBA;
    // The buffer below is sized from w and h, but libpng writes by its own dimensions, so the two
    // must agree.
    if (int(png.image.width) != w || int(png.image.height) != h) {
        setError(error, "PNG header size mismatch");
        return false;
    }
    std::vector<uint8_t> pixels(std::size_t(w) * std::size_t(h) * 4);
    if (!png_image_finish_read(&png.image, nullptr, pixels.data(), int(png.image.width * 4), nullptr)) {
        setError(error, std::string("PNG data: ") + png.image.message);
        return false;
    }
    // Handed over only after a full decode; on failure the caller's pixels and size stay as they
    // were.
    rgba.swap(pixels);
    width = w;
    height = h;
    return true;
}

// Adding 127 rounds to nearest: colour 100 at alpha 130 gives 13127 / 255 = 51. Run it once per
// image, since a second pass would darken translucent pixels again.
void premultiplyAlpha(std::vector<uint8_t>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) rgba[i + c] = uint8_t((rgba[i + c] * a + 127) / 255);
    }
}

bool encodePng(const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& out) {
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) return false;
    PngImage png;
    png.image.width = png_uint_32(width);
    png.image.height = png_uint_32(height);
    png.image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call does the writing.
    if (!png_image_write_to_memory(&png.image, nullptr, &size, 0, rgba.data(), width * 4, nullptr)) return false;
    out.resize(size);
    if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, rgba.data(), width * 4, nullptr)) return false;
    out.resize(size);
    return true;
}

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<uint8_t> bytes;
    if (!encodePng(rgba, width, height, bytes)) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes and can fail too. It stands left of && so that the file is
    // closed even after a short write.
    ok = (std::fclose(file) == 0) && ok;
    return ok;
}

}  // namespace eng

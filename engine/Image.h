#pragma once
// PNG reading and writing (libpng). Pixels are 8-bit RGBA, rows from the top.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Largest accepted picture side in pixels; bigger files are treated as broken
// (no GPU we target takes more, and it bounds what a hostile header can allocate).
constexpr int kMaxImageSide = 8192;

// Width and height from the PNG signature and IHDR chunk, without decoding.
// False (error filled in) when the bytes do not start like a PNG or the size is out of range.
[[nodiscard]] bool readPngSize(const uint8_t* data, std::size_t size, int& width, int& height,
                               std::string* error = nullptr);

// Full decode to straight (not premultiplied) RGBA. False with an error text on any fault.
[[nodiscard]] bool decodePng(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& rgba, int& width, int& height,
                             std::string* error = nullptr);

// In place: colour channels multiplied by alpha (rounded), as the renderer blends.
void premultiplyAlpha(std::vector<uint8_t>& rgba);

// Encodes RGBA rows (from the top) as PNG bytes.
[[nodiscard]] bool encodePng(const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& out);

// Writes RGBA rows (from the top) to a PNG file. False when the size is wrong or the file cannot be written.
[[nodiscard]] bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace eng

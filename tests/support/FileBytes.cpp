/*
 * Reads and writes whole files in binary mode, so line endings and zero bytes pass through
 * unchanged.
 */
#include "support/FileBytes.h"

#include <fstream>
#include <iterator>

namespace testing_support {

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    // Truncating drops the old tail when the new content is shorter.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace testing_support

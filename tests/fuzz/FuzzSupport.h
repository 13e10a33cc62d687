#pragma once
// Shared by the fuzz targets: a quiet engine log (every malformed input logs,
// and printing thousands of lines a second would be most of the work) and a
// private scratch folder for targets that must go through a file.

#include <string>

namespace fuzz_support {

// Keeps the engine's log off stderr for the life of the process.
void quietLog();
// A folder of this process under the system's temporary folder, made once.
const std::string& scratchDir();
// Writes `size` bytes to `path` (truncating); false when it cannot.
bool writeFile(const std::string& path, const unsigned char* data, std::size_t size);

}  // namespace fuzz_support

#pragma once
// Whole files as byte strings, for tests that damage or compare files on disk.

#include <filesystem>
#include <string>

namespace testing_support {

// The file's bytes; empty when it cannot be read.
std::string readBytes(const std::filesystem::path& file);
// Replaces the file's content with `bytes`.
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace testing_support

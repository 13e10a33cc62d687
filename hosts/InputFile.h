#pragma once
// Reads a file the user named as input (a script, a recording) whole, with
// the checks a command line needs: a folder, an unreadable file or one past
// the size limit is refused with a message instead of an exception or an
// endless read (a device such as /dev/zero never ends).

#include <cstddef>
#include <string>

namespace host {

// Far beyond any recorded session (an hour of busy input is a few MB).
constexpr std::size_t kMaxInputFileBytes = 64u << 20;

// True with the contents in `text`; false with the reason in `error`
// ("<what> <path> is a folder", "cannot read the script x", ...).
bool readInputFile(const std::string& path, const char* what, std::string& text, std::string& error,
                   std::size_t maxBytes = kMaxInputFileBytes);

}  // namespace host

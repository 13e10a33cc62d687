#pragma once
// UTF-8 encoding shared by the label layout and the plist reader.

#include <cstdint>
#include <string>

namespace eng::utf8 {

// Appends cp as one to four bytes. cp must already be a valid scalar value
// (at most 0x10FFFF, no surrogate): callers substitute U+FFFD first.
inline void append(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace eng::utf8

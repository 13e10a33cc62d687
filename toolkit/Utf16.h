#pragma once
// UTF-8 <-> UTF-16 for strings crossing to Java. Malformed UTF-8 becomes
// U+FFFD instead of reaching the VM (which would abort on it).

#include <string>

std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);

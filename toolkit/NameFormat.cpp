/*
 * Expands a name in one left-to-right pass, so digits already put in are not scanned again; with 3
 * and 7, "fish%d (%d).png" becomes "fish3 (7).png".
 */
#include "toolkit/NameFormat.h"

std::string formatName(const std::string& format, std::initializer_list<long long> numbers) {
    std::string out;
    out.reserve(format.size() + 8);
    auto next = numbers.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A '%' that ends the format has no partner and is copied.
        if (c == '%' && i + 1 < format.size()) {
            const char d = format[i + 1];
            if (d == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (d == 'd' && next != numbers.end()) {
                out += std::to_string(*next++);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

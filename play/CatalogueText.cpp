/*
 * Fills %d and %s in a text from two separate lists, each used up in its own order, and turns %%
 * into a single percent sign.
 */
#include "play/CatalogueText.h"

std::string fillCatalogueText(const std::string& format, std::initializer_list<long long> numbers,
                              std::initializer_list<std::string> texts) {
    std::string out;
    out.reserve(format.size() + 16);
    auto number = numbers.begin();
    auto text = texts.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // The zero stands in past the end, so a lone % as last character is copied as it is.
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (c == '%' && next == '%') {
            out += '%';
            ++i;
        } else if (c == '%' && next == 'd' && number != numbers.end()) {
            out += std::to_string(*number++);
            ++i;
        } else if (c == '%' && next == 's' && text != texts.end()) {
            out += *text++;
            ++i;
        } else {
            // A placeholder with no value left stays in the text: "%d of %d" with only 3 gives "3
            // of %d". Surplus values are ignored.
            out += c;
        }
    }
    return out;
}

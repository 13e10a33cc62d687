/*
 * Looks up the key's text and walks through it once, copying characters and putting the caller's
 * numbers and texts, each in their own order, into the marked places.
 */
#include "CatalogueTexts.h"

#include <gtest/gtest.h>

#include "support/FileBytes.h"
#include "toolkit/QVXMLReader.h"

namespace play_test {

namespace {

const QVXMLReader& committedCatalogue() {
    // Read and parsed on the first call, then shared by all later ones.
    static const QVXMLReader reader = [] {
        QVXMLReader r;
        r.initFromText(testing_support::readBytes(CORALNEST_ASSETS_DIR "/string.xml"));
        return r;
    }();
    return reader;
}

}  // namespace

std::string catalogueText(const std::string& key, std::initializer_list<long long> numbers,
                          std::initializer_list<std::string> texts) {
    const std::string format = committedCatalogue().getNotefromKey(key);
    if (format.empty()) ADD_FAILURE() << "no text for \"" << key << "\" in assets/string.xml";
    const long long* number = numbers.begin();
    const std::string* text = texts.begin();
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const bool place = format[i] == '*' && i + 1 < format.size();
        // Once the numbers are used up, a further "*d" is copied as it stands: "*d of *d" with {3}
        // gives "3 of *d".
        if (place && format[i + 1] == 'd' && number != numbers.end()) {
            out += std::to_string(*number++);
            ++i;
        } else if (place && format[i + 1] == 's' && text != texts.end()) {
            out += *text++;
            ++i;
        } else {
            out += format[i];
        }
    }
    EXPECT_EQ(number, numbers.end()) << "more numbers than places in \"" << key << "\"";
    EXPECT_EQ(text, texts.end()) << "more texts than places in \"" << key << "\"";
    return out;
}

}  // namespace play_test

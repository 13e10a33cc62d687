#pragma once
// What a label reads when it shows a catalogue text: the text for `key` in the
// committed assets/string.xml, with each "*d" taking the next of `numbers` and
// each "*s" the next of `texts`. Filled here by hand rather than by the game's
// own code, so a fault in how the game fills or picks its texts still shows; a
// key missing from the catalogue fails the calling test.

#include <initializer_list>
#include <string>

namespace play_test {

std::string catalogueText(const std::string& key, std::initializer_list<long long> numbers = {},
                          std::initializer_list<std::string> texts = {});

}  // namespace play_test

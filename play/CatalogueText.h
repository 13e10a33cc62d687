#pragma once
// Fills a catalogue text's "%d" and "%s" places. The catalogue is an asset,
// so its texts never reach printf: each "%d" takes the next number, each "%s"
// the next text, "%%" becomes "%"; a place with nothing left to fill stays as
// written, and everything else is copied.

#include <initializer_list>
#include <string>

std::string fillCatalogueText(const std::string& format, std::initializer_list<long long> numbers,
                              std::initializer_list<std::string> texts = {});

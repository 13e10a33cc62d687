#pragma once
// "coralnest store dump|set ...": reading and writing the saved game from the
// command line (tests and support).

#include <string>
#include <vector>

#include "engine/Store.h"

namespace host {

// args: what follows "store". Returns the process exit status.
int runStoreCommand(const std::vector<std::string>& args);

// Dump lines keep one entry per line: backslash, tab, newline and carriage
// return inside keys and values are written as \\, \t, \n and \r.
std::string escapeDumpField(const std::string& text);

// The text of "store dump": key<TAB>type<TAB>value lines, in the given order.
std::string formatStoreDump(const std::vector<eng::StoreEntry>& entries);

}  // namespace host

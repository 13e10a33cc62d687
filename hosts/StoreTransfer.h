#pragma once
// "coralnest store export|import FILE": a copy of the saved game in the file
// format of engine/StoreBackup.h, so progress moves between hosts.

#include <string>

namespace host {

// Writes every saved key to `file` (whole or not at all). Works beside a
// running game: it only reads the store. Returns the exit status.
int exportStoreCopy(const std::string& dataDir, const std::string& file);

// Replaces the saved game with the copy in `file`, after checking all of it.
// The store is rebuilt beside the current one and renamed over it, so the
// current save is untouched until the new one is whole. Refused (exit 3) while
// a game runs on the folder; exit 1 for a file that is not a sound copy.
int importStoreCopy(const std::string& dataDir, const std::string& file);

// The settings panel's "Save a copy" / "Load a copy" on a desktop: the file
// "coralnest-copy.txt" in the data folder, written whole or not at all.
void installFolderCopies(const std::string& dataDir);

}  // namespace host

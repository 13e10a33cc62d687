#pragma once
// A copy of the saved game in one file, the same on every host, so progress
// moves between a desktop and a browser:
//
//   coralnest saved game
//   version 1
//   entries N
//   KEY<TAB>TYPE<TAB>VALUE        (N lines, sorted by key, escaped as in "store dump")
//   checksum XXXXXXXX             (CRC-32 of every byte before this line, 8 lower-case hex digits)
//
// Lines end in "\n". Reading checks everything: a file that is not one of
// ours, damaged (wrong checksum, cut short, a malformed line), or holding a
// value no store could hold (an int outside 32 bits, a bool other than
// true/false, an empty or repeated key) is refused with a reason. Numbers out
// of play's ranges are kept as they are: the game clamps them when it reads
// them, as it does every stored value.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Store.h"

namespace eng {

inline constexpr const char* kBackupMagic = "coralnest saved game";
inline constexpr int kBackupVersion = 1;
// A saved game is a few kilobytes; anything far larger is not one.
inline constexpr std::size_t kBackupMaxBytes = 4u << 20;

std::uint32_t backupChecksum(const std::string& bytes);
// The file's text for these entries (sorted by key here, whatever their order).
std::string formatBackup(std::vector<StoreEntry> entries);
// False with `why` (a sentence for the player) when the text is not a whole, sound copy.
bool parseBackup(const std::string& text, std::vector<StoreEntry>& entries, std::string& why);
// Checks all of `text`, then makes the open store hold exactly its keys in one
// transaction. False with `why` (and the store untouched) when it is not a
// sound copy or cannot be written.
bool loadBackup(Store& store, const std::string& text, std::string& why);

}  // namespace eng

#pragma once
// The file moves of a salvage, in an order a kill cannot break: the recovered
// store is built whole beside the damaged one ("<name>.recovered"), then a
// marker ("<name>.salvage", naming the copy the damaged file becomes) is
// made durable, then the damaged file and its write-ahead log and shared
// memory are renamed aside unchanged, the recovered store is renamed into
// place and the marker goes. A start that finds the marker finishes the
// moves; one that finds a recovered store without a marker throws it away
// (the damaged file was not touched yet and is salvaged again).

#include <string>

namespace eng::store_salvage {

std::string recoveredFile(const std::string& path);
// The first free "<path>.corrupt-<n>" (with no -wal or -shm of that name), "" when none is left.
std::string freeAsideName(const std::string& path);
// The highest numbered copy set aside so far, "" when there is none.
std::string newestAside(const std::string& path);

// The recovered store is complete on disk: records that `aside` is where the
// damaged file goes, then does the moves. False (with why) when a step failed;
// whatever was moved stays where it went, and the next start carries on.
bool commit(const std::string& path, const std::string& aside, std::string& why);

enum class Resumed {
    Nothing,    // no salvage was under way
    Discarded,  // a recovered store without a marker: the salvage had not begun its moves
    Finished,   // a salvage cut short was finished: the recovered store is in place
    Failed,     // a salvage cut short could not be finished (why says so)
};
// At a start, before the store file is looked at.
Resumed resume(const std::string& path, std::string& aside, std::string& why);

// Makes a rename or a new file in `dir` durable.
void syncFolderOf(const std::string& path);

}  // namespace eng::store_salvage

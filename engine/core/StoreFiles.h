#pragma once
// What the store needs to know about a file before trusting it with saves:
// the rows it still holds (read without ever writing to it) and whether the
// file system would let the store write there.

#include <string>
#include <vector>

#include "engine/Store.h"

namespace eng::store_files {

struct ReadRows {
    std::vector<StoreEntry> entries;  // sorted by key; the last written row of each key
    bool opened = false;              // some of the file could be read
    bool complete = false;            // every row was read
    std::string why;                  // the first failure, when not complete
};

// Opens the file read-only (never creating or changing it or its write-ahead
// log) and reads every row of the kv table it can, stepping over unreadable
// pages. Rows of an unknown type are left out. With removeMadeCompanions the
// empty write-ahead log and shared memory files that reading made go again
// (only for a file no one else can be using).
ReadRows readRows(const std::string& path, bool removeMadeCompanions = false);

// The folder and the file (with its write-ahead log and shared memory, when
// present) can be written, as SQLite's file layer sees them.
bool writableOnDisk(const std::string& path);

}  // namespace eng::store_files

#pragma once
// What the store needs to know about a file before trusting it with saves:
// the rows it still holds (read without ever writing to it or its write-ahead
// log and shared memory) and whether the file system would let the store
// write there.

#include <string>
#include <vector>

#include "engine/Store.h"

namespace eng::store_files {

// Every store this game writes has SQLite's default page size.
constexpr int kGamePageSize = 4096;

struct ReadRows {
    std::vector<StoreEntry> entries;  // sorted by key; the last written row of each key
    bool opened = false;              // some of the file could be read
    bool complete = false;            // every row was read
    std::string why;                  // the first failure, when not complete
};

// A store as SQLite would read it, in memory: the main file with the
// committed frames of its write-ahead log applied. Read through SQLite's file
// layer, read-only: nothing on disk changes, and no shared memory is needed.
struct Image {
    std::string bytes;  // whole pages
    int pageSize = kGamePageSize;
    bool hasLog = false;     // a write-ahead log with frames in it
    long appliedFrames = 0;  // frames up to the last good commit
    // Saves of the current log that could not be applied (a frame failed its
    // checksum, or the log's header is damaged): SQLite drops them too.
    long droppedSaves = 0;
    bool logHeaderDamaged = false;
};

// False when the file cannot be read (why says so) or is beyond any store's size.
bool loadImage(const std::string& path, Image& image, std::string& why);
// "" when SQLite finds the image sound, else what is wrong with it.
std::string checkImage(const Image& image);
// Every row that can be read from a damaged image: SQLite's reading as the
// header says, then with the header this game writes, then each page of
// rows on its own (the table's inner pages and the schema are not needed).
ReadRows recoverRows(const Image& image);

// Opens the file read-only and reads every row of the kv table it can,
// stepping over unreadable pages. Rows of an unknown type are left out. When
// SQLite cannot open it read-only (a read-only folder holding a write-ahead
// log but no shared memory) or it is damaged, its bytes are read instead.
ReadRows readRows(const std::string& path);

// The folder and the file (with its write-ahead log and shared memory, when
// present) can be written, as SQLite's file layer sees them.
bool writableOnDisk(const std::string& path);

}  // namespace eng::store_files

#pragma once
// One game per saved game: an exclusive lock (flock) on "coralnest.lock"
// beside the real store file (its folder with every symbolic link resolved,
// and the store's own link followed), and on the store file itself, held for
// as long as the object lives. Deleting the lock file or reaching the same
// store through another folder's link still finds the store locked. The
// system lets go of both when the process ends, however it ends, so a
// crashed game never leaves the folder locked. (flock and SQLite's own
// record locks do not meet on a local disk.)

#include <string>

namespace host {

class DataFolderLock {
public:
    enum class Result {
        Locked,       // this process holds the folder
        InUse,        // another process holds it
        Unavailable,  // no lock can be taken here (a read-only folder, no locking): played without one
    };
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Never waits. `why` says what went wrong for InUse and Unavailable.
    Result acquire(const std::string& dataDir, std::string& why);
    // Once the store is open (it may have made the file, or put a recovered
    // one in its place): the lock covers the file now under the store's name.
    void followStore();

private:
    int fd_ = -1;       // the lock file
    int storeFd_ = -1;  // the store file; never closed while the store may use it
    std::string storeFile_;
};

// The lock file inside a data folder.
std::string lockFileIn(const std::string& dataDir);

// For the store commands, which change a saved game no game may be playing:
// makes the folder and takes its lock. Returns 0 when the command may go on,
// else prints why ("coralnest store: ..., <nothingDone>") and returns the
// command's exit status: 1 when the folder cannot be made, 3 when a game runs on it.
int lockForStoreCommand(DataFolderLock& lock, const std::string& dataDir, const char* nothingDone);

}  // namespace host

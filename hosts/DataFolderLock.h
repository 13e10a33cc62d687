#pragma once
// One game per data folder: an exclusive lock (flock) on "coralnest.lock"
// beside the saved game, held for as long as the object lives. The system
// lets go of it when the process ends, however it ends, so a crashed game
// never leaves the folder locked.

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

private:
    int fd_ = -1;
};

// The lock file inside a data folder.
std::string lockFileIn(const std::string& dataDir);

}  // namespace host

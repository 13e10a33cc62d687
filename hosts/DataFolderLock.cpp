/*
 * Finds the real file behind a data folder's store, then takes non-blocking flocks on a lock file
 * beside it and on the store itself. An acquire has to come first, because it records the resolved
 * path that followStore later checks again. The descriptors are the locks: keeping them open holds
 * the folder, and the destructor releases it by closing them.
 */
#include "hosts/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"
#include "hosts/Paths.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// The store file with every link resolved (as far as they resolve).
std::string realStoreFile(const std::string& dataDir) {
    std::error_code ec;
    fs::path file = storeFileIn(dataDir);
    // Links are followed by hand because the store may not exist yet, and a dangling link must
    // still lead to the place it names. The limit of 40 ends a cycle of links. A relative target
    // counts from the link's own folder: /a/s pointing to ../b/s becomes /a/../b/s, which
    // weakly_canonical then tidies.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(file, ec)); ++hops) {
        const fs::path target = fs::read_symlink(file, ec);
        if (ec) break;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    const fs::path real = fs::weakly_canonical(file, ec);
    return ec ? file.string() : real.string();
}

// Close-on-exec: a program the game starts must not keep the lock.
int lockOrBusy(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; }

}  // namespace

std::string lockFileIn(const std::string& dataDir) { return dataDir + "/coralnest.lock"; }

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
    if (storeFd_ >= 0) ::close(storeFd_);
}

DataFolderLock::Result DataFolderLock::acquire(const std::string& dataDir, std::string& why) {
    storeFile_ = realStoreFile(dataDir);
    // Built from the resolved store's folder, not dataDir, so two data folders linking to one
    // store compete for one lock file.
    const std::string path = lockFileIn(fs::path(storeFile_).parent_path().string());
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only folder with a lock file in it
    if (fd < 0) {
        why = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    if (const int error = lockOrBusy(fd); error != 0) {
        ::close(fd);
        if (error == EWOULDBLOCK) {
            why = path + " is held by another process";
            return Result::InUse;
        }
        why = "cannot lock " + path + ": " + std::strerror(error);
        return Result::Unavailable;
    }
    // The store itself: its lock file may have been deleted under a running game.
    const int store = ::open(storeFile_.c_str(), O_RDONLY | O_CLOEXEC);
    // A store that doesn't exist yet gives -1 and doesn't prevent Locked; followStore can pick it
    // up later. Only EWOULDBLOCK refuses here.
    if (store >= 0 && lockOrBusy(store) == EWOULDBLOCK) {
        ::close(store);
        ::close(fd);
        why = storeFile_ + " is held by another process";
        return Result::InUse;
    }
    if (fd_ >= 0) ::close(fd_);
    if (storeFd_ >= 0) ::close(storeFd_);
    fd_ = fd;
    storeFd_ = store;
    return Result::Locked;
}

void DataFolderLock::followStore() {
    if (fd_ < 0 || storeFile_.empty()) return;
    struct stat now {
    }, held{};
    if (::stat(storeFile_.c_str(), &now) != 0) return;
    // Device and inode tell whether the name still means the file already held. If so, stop here:
    // flock belongs to the open file, so a second descriptor would conflict with our own lock.
    if (storeFd_ >= 0 && ::fstat(storeFd_, &held) == 0 && held.st_dev == now.st_dev && held.st_ino == now.st_ino)
        return;
    const int store = ::open(storeFile_.c_str(), O_RDONLY | O_CLOEXEC);
    if (store < 0) return;
    if (lockOrBusy(store) != 0) {
        eng::logLine("host", "cannot lock %s; a second game on it would not be noticed", storeFile_.c_str());
        ::close(store);
        return;
    }
    // The file held before is the copy a salvage set aside, which the store no longer uses.
    if (storeFd_ >= 0) ::close(storeFd_);
    storeFd_ = store;
}

int lockForStoreCommand(DataFolderLock& lock, const std::string& dataDir, const char* nothingDone) {
    std::string why;
    if (!ensureDirectory(dataDir, why)) {
        std::fprintf(stderr, "coralnest store: cannot make %s: %s\n", dataDir.c_str(), why.c_str());
        return 1;
    }
    // Only InUse stops the command; Unavailable goes on without a lock.
    if (lock.acquire(dataDir, why) == DataFolderLock::Result::InUse) {
        std::fprintf(stderr, "coralnest store: %s is in use by a running game; %s (close the game first)\n",
                     dataDir.c_str(), nothingDone);
        return 3;
    }
    return 0;
}

}  // namespace host

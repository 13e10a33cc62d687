/*
 * Swaps a damaged store for its recovered one by renames, and picks the swap up again after a
 * kill. What passes between runs is on disk: whether the marker and the recovered file exist.
 * commit() writes the marker and then runs finish(); resume() looks at both files and either runs
 * finish() again or clears what is left over. The recovered file must be complete before commit()
 * is called, with a copy name such as freeAsideName() gives.
 */
#include "engine/core/StoreSalvage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace eng::store_salvage {

namespace {

namespace fs = std::filesystem;

constexpr const char* kAsidePart = ".corrupt-";
constexpr int kMaxCopies = 10000;

bool present(const std::string& path) {
    std::error_code ec;
    // The link itself is looked at, so a dangling symlink counts as present; a look that fails
    // counts as absent.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::string markerFile(const std::string& path) { return path + ".salvage"; }

std::string folderOf(const std::string& path) {
    const std::string dir = fs::path(path).parent_path().string();
    // A bare "save.db" has an empty parent, which could not be opened as a folder.
    return dir.empty() ? "." : dir;
}

// The copy's number when `name` is "<file>.corrupt-<n>", else 0.
int asideNumber(const std::string& fileName, const std::string& name) {
    const std::string prefix = fileName + kAsidePart;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    int n = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        // The bound is tested before the multiplication, so n cannot overflow.
        // "save.db.corrupt-12" gives 12, while "save.db.corrupt-12-wal" gives 0 at the '-', which
        // keeps logs from counting as copies.
        if (name[i] < '0' || name[i] > '9' || n > kMaxCopies) return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// Written and synced before any move; a kill cannot leave half of it (a
// marker that does not name a copy is treated as none).
bool writeMarker(const std::string& path, const std::string& aside, std::string& why) {
    const std::string marker = markerFile(path);
    const std::string content = fs::path(aside).filename().string() + "\n";
    const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "cannot write " + marker + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = ::write(fd, content.data(), content.size()) == ssize_t(content.size()) && ::fsync(fd) == 0;
    // Kept here because close() may change errno.
    const int error = errno;
    ::close(fd);
    if (!ok) {
        why = "cannot write " + marker + ": " + std::strerror(error);
        std::error_code ec;
        fs::remove(marker, ec);
        return false;
    }
    syncFolderOf(path);
    return true;
}

// The copy a marker names, "" when it names none.
std::string readMarker(const std::string& path) {
    const int fd = ::open(markerFile(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    char buffer[256];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    // The closing newline shows that the name was written to its end; a failed read, an empty file
    // and a lone newline all fail here too.
    if (got <= 1 || buffer[got - 1] != '\n') return "";
    const std::string name(buffer, std::size_t(got - 1));
    if (asideNumber(fs::path(path).filename().string(), name) == 0) return "";
    return (fs::path(folderOf(path)) / name).string();
}

void removeWithCompanions(const std::string& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(file + suffix, ec);
}

// The moves after the marker; each is skipped when done already.
bool finish(const std::string& path, const std::string& aside, std::string& why) {
    std::error_code ec;
    // Until the recovered store is in place, every file under the store's name is the damaged one's.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = path + suffix, to = aside + suffix;
        // A rename would silently replace its target, so an existing one is left alone. After a
        // kill between the first two moves, the main file is skipped as gone and the "-wal" goes
        // next.
        if (!present(from) || present(to)) continue;
        fs::rename(from, to, ec);
        if (ec) {
            why = "cannot move " + from + " aside: " + ec.message();
            return false;
        }
    }
    // Comes after the log has moved: an old "-wal" under the store's name would be taken for the
    // recovered store's.
    fs::rename(recoveredFile(path), path, ec);
    if (ec) {
        why = "cannot put the recovered store in place: " + ec.message();
        return false;
    }
    // The renames must be durable before the marker goes, or a power cut could leave a recovered
    // file without a marker, which resume() deletes.
    syncFolderOf(path);
    fs::remove(markerFile(path), ec);
    syncFolderOf(path);
    return true;
}

}  // namespace

std::string recoveredFile(const std::string& path) { return path + ".recovered"; }

std::string freeAsideName(const std::string& path) {
    for (int n = 1; n < kMaxCopies; ++n) {
        const std::string target = path + kAsidePart + std::to_string(n);
        // The companions' names must be free too, since finish() skips a move whose target exists.
        if (!present(target) && !present(target + "-wal") && !present(target + "-shm")) return target;
    }
    return "";
}

std::string newestAside(const std::string& path) {
    const std::string fileName = fs::path(path).filename().string();
    int newest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const int n = asideNumber(fileName, it->path().filename().string());
        // Compared as numbers, so copy 10 is newer than copy 9.
        if (n > newest) newest = n;
    }
    return newest ? path + kAsidePart + std::to_string(newest) : "";
}

bool commit(const std::string& path, const std::string& aside, std::string& why) {
    return writeMarker(path, aside, why) && finish(path, aside, why);
}

Resumed resume(const std::string& path, std::string& aside, std::string& why) {
    const bool marked = present(markerFile(path));
    const bool recovered = present(recoveredFile(path));
    aside = marked ? readMarker(path) : "";
    if (aside.empty()) {
        std::error_code ec;
        if (marked) fs::remove(markerFile(path), ec);
        // An unusable marker alone still reports Discarded.
        if (!recovered) return marked ? Resumed::Discarded : Resumed::Nothing;
        removeWithCompanions(recoveredFile(path));
        return Resumed::Discarded;
    }
    if (!recovered) {
        // The recovered store was put in place; only the marker was left.
        std::error_code ec;
        fs::remove(markerFile(path), ec);
        syncFolderOf(path);
        // Here `aside` still names the copy, although nothing was left to move.
        return Resumed::Nothing;
    }
    return finish(path, aside, why) ? Resumed::Finished : Resumed::Failed;
}

void syncFolderOf(const std::string& path) {
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Syncing is best effort: callers are not told when it fails.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace eng::store_salvage

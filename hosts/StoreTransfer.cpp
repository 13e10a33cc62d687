/*
 * Moves a saved game between the store and a text copy. Copies are written to a side file and
 * renamed into place, both for export and for the save and fetch callbacks handed to
 * progress_copy. Import first parses the whole copy, then locks the folder, builds a second store
 * next to the current one, compares it with the parsed entries and renames it over the old file.
 * The single Store instance serves both databases in turn, so each is closed before the next is
 * opened.
 */
#include "hosts/StoreTransfer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/Store.h"
#include "engine/StoreBackup.h"
#include "hosts/DataFolderLock.h"
#include "hosts/Paths.h"
#include "play/ProgressCopy.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The suffixes are those SQLite gives its side files. A name that does not exist is no error, and
// other failures are ignored here.
void removeStoreFiles(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix, ec);
}

// Compares position by position, so the same entries in another order count as different; import
// therefore relies on dump() returning them in the order they were parsed.
bool sameEntries(const std::vector<eng::StoreEntry>& a, const std::vector<eng::StoreEntry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].type != b[i].type || a[i].value != b[i].value) return false;
    return true;
}

// The message promises an unchanged save, so this may be used only before anything in the data
// folder is touched.
int refuse(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "coralnest store: %s was not loaded: %s; the saved game is unchanged\n", file.c_str(),
                 why.c_str());
    return 1;
}

}  // namespace

bool writeCopyFile(const std::string& file, const std::string& text, std::string& why) {
    // Beside, then renamed: an older copy of that name stays whole until this one is.
    const std::string part = file + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the last buffered bytes, so the check after it also catches a write that
        // fails late.
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(part, ec);
            why = "cannot write " + file;
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
        why = "cannot write " + file;
        return false;
    }
    return true;
}

bool readCopyFile(const std::string& file, std::string& text, std::string& why) {
    std::error_code ec;
    const auto bytes = fs::file_size(file, ec);
    if (ec) {
        why = "there is no copy at " + file;
        return false;
    }
    // Checked before reading, so an oversized file is never pulled into memory; exactly
    // kBackupMaxBytes is still accepted.
    if (bytes > eng::kBackupMaxBytes) {
        why = "it is far too large for a saved game";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    if (!in) {
        why = "cannot read " + file;
        return false;
    }
    text = all.str();
    return true;
}

void installFolderCopies(const std::string& dataDir) {
    const std::string file = copyFileIn(dataDir);
    progress_copy::Host copies;
    // Both callbacks hold their own copy of the path, since they outlive this call.
    copies.save = [file](const std::string& text, std::string& name, std::string& why) {
        if (!writeCopyFile(file, text, why)) return false;
        name = file;
        return true;
    };
    copies.fetch = [file](std::string& why) {
        std::string text;
        if (!readCopyFile(file, text, why)) return false;
        progress_copy::deliver(text);
        return true;
    };
    progress_copy::installHost(std::move(copies));
}

int exportStoreCopy(const std::string& dataDir, const std::string& file) {
    const std::string store = storeFileIn(dataDir);
    std::vector<eng::StoreEntry> entries;
    // With no store yet, entries stays empty and a copy of 0 keys is written, with status 0.
    if (fs::exists(store)) {
        bool complete = false;
        std::string why;
        // Stricter than the dump command: a partly readable store is refused, because loading such
        // a copy later would drop the missing keys.
        if (!eng::Store::readFile(store, entries, complete, why) || !complete) {
            std::fprintf(stderr, "coralnest store: cannot read all of %s (%s); no copy was written\n", store.c_str(),
                         why.c_str());
            return 1;
        }
    }
    std::string why;
    if (!writeCopyFile(file, eng::formatBackup(entries), why)) {
        std::fprintf(stderr, "coralnest store: %s\n", why.c_str());
        return 1;
    }
    std::fprintf(stderr, "coralnest store: saved a copy of %zu keys to %s\n", entries.size(), file.c_str());
    return 0;
}

int importStoreCopy(const std::string& dataDir, const std::string& file) {
    std::error_code ec;
    const auto bytes = fs::file_size(file, ec);
    if (ec) return refuse(file, "it cannot be read (" + ec.message() + ")");
    if (bytes > eng::kBackupMaxBytes) return refuse(file, "it is not a saved game of Coralnest (far too large)");
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) return refuse(file, "it cannot be read");
    std::vector<eng::StoreEntry> entries;
    std::string why;
    if (!eng::parseBackup(text.str(), entries, why)) return refuse(file, why);

    // Taken only after the copy has parsed, so an unusable file is refused without needing the
    // lock.
    DataFolderLock folderLock;
    if (const int refused = lockForStoreCommand(folderLock, dataDir, "nothing was loaded")) return refused;
    const std::string store = storeFileIn(dataDir);
    const std::string beside = store + ".import";
    eng::Store& db = eng::Store::instance();
    // Clears what an interrupted import may have left, so the new store does not start from old
    // data.
    removeStoreFiles(beside);
    // Each step runs only if the one before succeeded, and the last reads the new store back. The
    // close below runs either way.
    bool built = db.open(beside) && db.replaceAll(entries, why) && sameEntries(db.dump(), entries);
    db.close();
    // Closing the current store folds its journal into the file, so the file
    // alone is the save and nothing of it is left to mix into the new one.
    if (built && fs::exists(store)) {
        db.open(store);
        db.close();
        // A -wal file that is absent sets ec and counts as folded in, as does an empty one. If it
        // still has content, built turns false and the import stops before the rename.
        built = fs::file_size(store + "-wal", ec) == 0 || ec;
    }
    if (built) {
        fs::remove(store + "-shm", ec);
        // This call resets ec, so the test below sees the rename's result and not that of the
        // removal or the size query.
        fs::rename(beside, store, ec);
    }
    if (!built || ec) {
        removeStoreFiles(beside);
        std::fprintf(stderr, "coralnest store: cannot write the saved game in %s; it is unchanged\n", dataDir.c_str());
        return 1;
    }
    // The main file has been renamed away by now; this sweeps up side files still carrying the
    // temporary name.
    removeStoreFiles(beside);
    std::fprintf(stderr, "coralnest store: loaded %zu keys from %s\n", entries.size(), file.c_str());
    return 0;
}

}  // namespace host

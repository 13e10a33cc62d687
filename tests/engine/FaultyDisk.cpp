/*
 * Puts a layer between SQLite and its real file system that hands calls on and, when a fault is
 * set, answers some of them with an error. Install copies the default VFS, replaces a few entries
 * and registers the copy as the new default. From then on xOpen gives each opened file the method
 * table kMethods, and SQLite's later calls on that file pass through the functions here to the
 * real file stored behind ours. The chosen fault is one global read at the time of each call, so
 * Full and Unreadable also hit files that are already open, while ReadOnly acts when a file is
 * opened or its access is asked.
 */
#include "FaultyDisk.h"

#include <sqlite3.h>

#include <cstring>

namespace faulty_disk {

namespace {

Fault g_fault = Fault::None;
sqlite3_vfs* g_real = nullptr;
// Static, because SQLite keeps a pointer to it in its own list for as long as it is registered.
sqlite3_vfs g_vfs;

// Our file: the method table, then the real file's own state.
struct File {
    // Must stay the first member: SQLite hands back a sqlite3_file pointer, and self casts it to
    // File.
    sqlite3_file base;
    // The real layer's state begins right after this struct, in the same block of memory. The
    // constructor of Install asks for that extra room in szOsFile.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* real(sqlite3_file* f) { return self(f)->real(); }
const sqlite3_io_methods* io(sqlite3_file* f) { return real(f)->pMethods; }

int xClose(sqlite3_file* f) {
    const int rc = io(f)->xClose(real(f));
    // A null method table tells SQLite that nothing is open in this handle.
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    if (g_fault == Fault::Unreadable) return SQLITE_IOERR_READ;
    return io(f)->xRead(real(f), buf, n, at);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    if (g_fault == Fault::Full) return SQLITE_FULL;
    return io(f)->xWrite(real(f), buf, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (g_fault == Fault::Full) return SQLITE_FULL;
    return io(f)->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) { return io(f)->xSync(real(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return io(f)->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) { return io(f)->xLock(real(f), level); }
int xUnlock(sqlite3_file* f, int level) { return io(f)->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return io(f)->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return io(f)->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return io(f)->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return io(f)->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    // Mapping a region that already exists still works on a full disk; only the request to grow
    // the shared memory fails.
    if (g_fault == Fault::Full && extend) return SQLITE_IOERR_SHMSIZE;
    if (g_fault == Fault::Unreadable) return SQLITE_IOERR_SHMMAP;
    return io(f)->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) { return io(f)->xShmLock(real(f), offset, n, flags); }
void xShmBarrier(sqlite3_file* f) { io(f)->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return io(f)->xShmUnmap(real(f), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    *out = nullptr;  // no memory mapping: every read goes through xRead
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return SQLITE_OK; }

// Version 3 tells SQLite that the table goes beyond the basic calls to the shared-memory and the
// fetch entries. The order must match sqlite3_io_methods, as the fields are filled by position.
const sqlite3_io_methods kMethods = {3,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     xShmMap,
                                     xShmLock,
                                     xShmBarrier,
                                     xShmUnmap,
                                     xFetch,
                                     xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = self(f);
    // Cleared before anything can fail. SQLite closes a handle after a failed open if its table is
    // set, and here there would be no real file to close.
    f->pMethods = nullptr;
    int local = 0;
    // SQLite may pass null when it does not need the answer, but the code below writes to it.
    if (!outFlags) outFlags = &local;
    if (g_fault == Fault::ReadOnly && (flags & SQLITE_OPEN_READWRITE)) {
        // A request to read, write and create (2 | 4) turns into a plain read-only one (1). Create
        // has to go too, as it is valid only together with read-write.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = g_real->xOpen(g_real, name, file->real(), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    // Tells SQLite what was really granted, so that it treats the database as read-only.
    if (g_fault == Fault::ReadOnly) *outFlags = (*outFlags & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
    f->pMethods = &kMethods;
    return SQLITE_OK;
}

int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    // Only the question about write access gets a false answer. A check whether a file exists
    // still goes to the real layer.
    if (g_fault == Fault::ReadOnly && flags == SQLITE_ACCESS_READWRITE) {
        *out = 0;
        return SQLITE_OK;
    }
    return g_real->xAccess(g_real, name, flags, out);
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) { return g_real->xDelete(g_real, name, syncDir); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}

}  // namespace

Install::Install() {
    // Must come before the registration below, or the search for the default would return this
    // layer itself.
    g_real = sqlite3_vfs_find(nullptr);
    // The copy brings along the entries not replaced below, such as those for time and random
    // numbers, together with the real layer's private data pointer that they may need.
    std::memcpy(&g_vfs, g_real, sizeof g_vfs);
    g_vfs.iVersion = g_real->iVersion;
    // SQLite allocates this many bytes for each file handle: our struct, then the real layer's own
    // state.
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.zName = "faulty-disk";
    g_vfs.pNext = nullptr;
    g_vfs.xOpen = xOpen;
    g_vfs.xAccess = xAccess;
    g_vfs.xDelete = xDelete;
    g_vfs.xFullPathname = xFullPathname;
    g_fault = Fault::None;
    // The 1 makes it the default, so databases opened without naming a VFS come through here.
    sqlite3_vfs_register(&g_vfs, 1);
}

Install::~Install() {
    g_fault = Fault::None;
    sqlite3_vfs_unregister(&g_vfs);
}

void Install::set(Fault fault) { g_fault = fault; }

}  // namespace faulty_disk

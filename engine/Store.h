#pragma once
// Persistent key-value store with typed values (int, bool, string), backed by
// SQLite in WAL mode. Keys and values reach SQL only as bound parameters.
// Each set is durable on return unless inside a Transaction, whose sets land
// together or not at all.
//
// A store file proven damaged (SQLite finds it corrupt or not a database, it
// fails the integrity check, or it opens read-only on a writable disk) is
// set aside as "<name>.corrupt-<n>", with its write-ahead log and shared
// memory, exactly as it was found (never opened for writing, never deleted).
// Every key that can still be read (also past a damaged header or schema) is
// first written into a complete fresh store beside it, which then takes its
// place with one rename; a start after a kill finishes a salvage that was cut
// short. One log line says how many keys came back.
// Any other failure to open or write (a full disk, an I/O error, a read-only
// file or folder) leaves the file as it is: play goes on in memory, seeded
// with what the file holds, and each later save tries the file again.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

enum class StoreType { Int, Bool, String };

struct StoreEntry {
    std::string key;
    StoreType type;
    std::string value;  // decimal for ints, "true"/"false" for bools
};

class Store {
public:
    static Store& instance();
    // Opens (creating) the store file; ":memory:" for a throw-away store.
    // Returns false when progress is not being saved to the file for now
    // (then the store runs in memory and the game still plays).
    bool open(const std::string& path);
    // Every key a store file holds, without writing to it or moving it
    // (also while a game is using it, or on a read-only folder). False when
    // nothing could be read; `complete` says whether every row was.
    static bool readFile(const std::string& path, std::vector<StoreEntry>& entries, bool& complete, std::string& why);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key);

    // Sorted by key.
    std::vector<StoreEntry> dump();

    // The store then holds exactly `entries` (every other key is gone), all
    // in one transaction: on any failure nothing changes. Refused (false, with
    // `why`) inside a transaction, in scratch mode, or while progress lives in
    // memory only (the file would keep keys the copy does not hold).
    bool replaceAll(const std::vector<StoreEntry>& entries, std::string& why);

    // Scratch mode: from beginScratch() on, reads and sets go to an in-memory
    // copy of the store taken at that moment; the file is left exactly as it
    // was (no write, no checkpoint) until endScratch() throws the copy away
    // and the store reads the file again. For play that must not count, such
    // as the menu's demo. False when the store is closed, already in scratch
    // mode, inside a transaction, or the copy cannot be made.
    bool beginScratch();
    void endScratch();
    bool inScratch() const { return fileDb_ != nullptr; }

    // Sees every group of sets just before it lands: a set made outside a
    // transaction alone, the sets of an outermost transaction at its commit
    // (without those of inner ones that rolled back). For the crash tests'
    // record of completed saves; none by default, and then nothing is kept.
    using CommitObserver = std::function<void(const std::vector<StoreEntry>& group)>;
    void setCommitObserver(CommitObserver observer) { observer_ = std::move(observer); }

    // The names of keys the game uses. A salvage carries only those into the
    // fresh store (a damaged file can hold mangled names); without a filter
    // every readable key is carried.
    using KeyFilter = std::function<bool(const std::string& key)>;
    void setKeyFilter(KeyFilter known) { knownKey_ = std::move(known); }

    // True when sets made since `since` (the last one that reached the file,
    // or the open) are held in memory only because the file would not take
    // them; `why` says what the file did.
    bool unsavedProgress(std::time_t& since, std::string& why) const;

    // All sets between construction and commit() land atomically; a
    // Transaction destroyed without commit() rolls back. Nested ones join the
    // outer: their sets land when the outermost commits, and an inner one
    // destroyed without commit() rolls back only the sets made inside it.
    class Transaction {
    public:
        explicit Transaction(Store& store);
        ~Transaction();
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Store& store_;
        bool outer_ = false;
        bool done_ = false;
        int level_ = -1;        // -1 when the store could not start one
        unsigned session_ = 0;  // the open() it belongs to
    };

    ~Store();

private:
    Store() = default;
    sqlite3* db_ = nullptr;
    sqlite3* fileDb_ = nullptr;  // the real store, set aside while in scratch mode
    std::string path_;
    int depth_ = 0;
    unsigned session_ = 0;    // counts open()s, so a Transaction outliving close() stays inert
    bool setFailed_ = false;  // a set inside the current transaction failed: it must not commit
    std::string failWhy_;     // why, for the one log line of the group
    // Prepared once per open; every key and value is a bound parameter.
    sqlite3_stmt* selectStmt_ = nullptr;
    sqlite3_stmt* upsertStmt_ = nullptr;
    sqlite3_stmt* dumpStmt_ = nullptr;
    CommitObserver observer_;
    KeyFilter knownKey_;
    std::time_t lastSaved_ = 0;  // when the file last took a set
    bool unsaved_ = false;       // a set since then reached memory only
    std::time_t unsavedSince_ = 0;
    std::string unsavedWhy_;
    std::string memoryWhy_;            // why the store plays in memory
    std::vector<StoreEntry> pending_;  // sets of the open transaction (for the observer, and kept when it fails)
    std::vector<std::size_t> marks_;   // pending_'s size when each level began
    // Keys already reported as read with the wrong type (one log line each).
    std::vector<std::string> typeWarned_;
    void set(const std::string& key, StoreType type, const std::string& value);
    bool get(const std::string& key, StoreType type, std::string& value);
    // Progress lives in memory only (the file could not be written); when
    // retryPath_ is set, each save group tries to write it there again.
    bool inMemoryOnly_ = false;
    std::string retryPath_;
    bool ensureOpen();
    bool adopt(sqlite3* db, const std::string& path);
    // A salvage a kill cut short is finished (or a copy set aside with no store in its place recovered).
    void resumeSalvage(const std::string& path);
    // What makes the file damaged, "" when nothing does (or it cannot be told without opening it).
    std::string inspect(const std::string& path);
    bool salvage(const std::string& path, const std::string& why);
    std::size_t dropUnknownKeys(std::vector<StoreEntry>& rows) const;
    static std::string unknownNote(std::size_t unknown);
    void playInMemory(const std::string& path, const std::vector<StoreEntry>& rows, bool retry, const std::string& why);
    // A set or group has landed: in the file, or in memory only.
    void landed();
    // A group of sets could not be written to the file: keep on in memory.
    void keepInMemory(const std::vector<StoreEntry>& group, const std::string& why);
    void retrySaving();
    bool prepare();
    void finalize();
    bool exec(const char* sql);
    // Transaction levels: the outermost is a real transaction, inner ones are
    // savepoints, so an inner one that is not committed undoes only its own sets.
    int begin();
    void end(int level, bool commit);
    void warnType(const std::string& key, const char* wanted, StoreType found);
};

// "int", "bool", "string".
const char* storeTypeName(StoreType type);
// Inverse of storeTypeName; false for anything else.
bool parseStoreType(const std::string& name, StoreType& type);

}  // namespace eng

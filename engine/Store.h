#pragma once
// Persistent key-value store with typed values (int, bool, string), backed by
// SQLite in WAL mode. Keys and values reach SQL only as bound parameters.
// Each set is durable on return unless inside a Transaction, whose sets land
// together or not at all.
//
// A store file that cannot be opened or fails its integrity check is moved
// aside to "<name>.corrupt-<n>" (never deleted), one log line says so, and a
// fresh store starts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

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
    // Returns false only when not even a fresh file can be made (then an
    // in-memory store is used and the game still runs).
    bool open(const std::string& path);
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

    // All sets between construction and commit() land atomically; a
    // Transaction destroyed without commit() rolls back. Nested ones join the outer.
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
    };

    ~Store();

private:
    Store() = default;
    sqlite3* db_ = nullptr;
    std::string path_;
    int depth_ = 0;
    void set(const std::string& key, StoreType type, const std::string& value);
    bool get(const std::string& key, StoreType type, std::string& value);
};

}  // namespace eng

/*
 * Runs the "store" subcommands: it sorts the arguments into a data folder and positional values,
 * checks their number, then dispatches. Export and import are handed to the transfer functions,
 * while dump and set are done here. Dump reads the file without opening the shared Store and
 * prints escaped lines; set takes the folder lock, opens the Store, writes one value and reads it
 * back. Listings go to stdout and messages to stderr, so piped output holds only entries.
 */
#include "hosts/StoreCommand.h"

#include <cstdio>
#include <filesystem>

#include "engine/Store.h"
#include "hosts/DataFolderLock.h"
#include "hosts/KnownKeys.h"
#include "hosts/Options.h"
#include "hosts/Paths.h"
#include "hosts/StoreTransfer.h"

namespace host {

namespace {

// Status 2 marks a command line that cannot be used; work that was attempted and failed returns 1
// below.
int usageError(const std::string& message) {
    std::fprintf(stderr, "coralnest store: %s\n", message.c_str());
    std::fprintf(stderr,
                 "usage: coralnest store dump [--data-dir DIR]\n"
                 "       coralnest store set [--data-dir DIR] KEY TYPE VALUE   (TYPE: int, bool or string)\n"
                 "       coralnest store export|import [--data-dir DIR] FILE\n");
    return 2;
}

}  // namespace

std::string escapeDumpField(const std::string& text) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the "< 0x20" test;
        // as unsigned they don't, so UTF-8 text goes through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                // NUL and the other control bytes: a line must reach the terminal or a pipe whole.
                if (byte < 0x20 || byte == 0x7f) {
                    out += "\\x";
                    // High digit first, always two digits: byte 0x1b gives 1 and 11, written as
                    // \x1b.
                    out += kHex[byte >> 4];
                    out += kHex[byte & 15];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string formatStoreDump(const std::vector<eng::StoreEntry>& entries) {
    std::string out;
    for (const eng::StoreEntry& e : entries) {
        out += escapeDumpField(e.key);
        out += '\t';
        out += eng::storeTypeName(e.type);
        out += '\t';
        out += escapeDumpField(e.value);
        out += '\n';
    }
    return out;
}

int runStoreCommand(const std::vector<std::string>& args) {
    if (args.empty()) return usageError("missing command (dump, set, export or import)");
    const std::string& command = args[0];
    std::string dataDir;
    std::vector<std::string> rest;
    bool literal = false;  // after "--" everything is a key, type or value
    for (std::size_t i = 1; i < args.size(); ++i) {
        // Only the first "--" is swallowed; a later one is an ordinary value. A single dash is not
        // treated as an option, so a value such as -5 needs no "--" before it.
        if (!literal && args[i] == "--") {
            literal = true;
        } else if (!literal && args[i] == "--data-dir") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return usageError("--data-dir needs a value");
            dataDir = args[++i];
        } else if (!literal && args[i].rfind("--data-dir=", 0) == 0) {
            // 11 is the length of "--data-dir=".
            dataDir = args[i].substr(11);
            if (dataDir.empty()) return usageError("--data-dir needs a value");
        } else if (!literal && args[i].rfind("--", 0) == 0) {
            return usageError("unknown option " + args[i]);
        } else {
            rest.push_back(args[i]);
        }
    }
    const bool transfer = command == "export" || command == "import";
    // Command and argument count are settled before any folder is looked up, so a mistyped command
    // touches no file.
    if (command != "dump" && command != "set" && !transfer) return usageError("unknown command \"" + command + "\"");
    if (transfer && (rest.size() != 1 || rest[0].empty())) return usageError(command + " needs FILE");
    if (command == "dump" && !rest.empty()) return usageError("dump takes no arguments");
    if (command == "set" && rest.size() != 3) return usageError("set needs KEY TYPE VALUE");

    if (dataDir.empty()) dataDir = defaultDataDir();
    if (dataDir.empty()) return usageError("no --data-dir and no HOME to find the default");
    const std::string file = storeFileIn(dataDir);
    eng::Store& store = eng::Store::instance();
    if (command == "export") return exportStoreCopy(dataDir, rest[0]);
    if (command == "import") return importStoreCopy(dataDir, rest[0]);

    if (command == "dump") {
        // Nothing saved yet: nothing to list, and no file is made for it.
        std::error_code ec;
        const bool exists = std::filesystem::exists(file, ec);
        // A file that simply does not exist leaves ec clear; ec means its presence could not be
        // determined, which must not pass for an empty store.
        if (ec) {
            std::fprintf(stderr, "coralnest store: cannot read %s (%s)\n", file.c_str(), ec.message().c_str());
            return 1;
        }
        if (!exists) return 0;
        // Read only: works beside a running game and on a read-only folder,
        // and never moves a damaged file (the game does that when it starts).
        std::vector<eng::StoreEntry> entries;
        bool complete = false;
        std::string why;
        // Two levels of failure: false means there is nothing to list, while true with complete
        // unset means the entries are only part of the save. The second case is still printed, and
        // reported further down.
        if (!eng::Store::readFile(file, entries, complete, why)) {
            std::fprintf(stderr, "coralnest store: cannot read %s (%s)\n", file.c_str(), why.c_str());
            return 1;
        }
        const std::string text = formatStoreDump(entries);
        // fwrite may only fill the buffer, so a full disk can first show at the flush; both must
        // succeed before the listing counts as written.
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "coralnest store: the listing could not be written whole\n");
            return 1;
        }
        // Comes after the listing so the readable keys are delivered anyway, while status 1 tells
        // a calling script that they are not all.
        if (!complete) {
            std::fprintf(stderr, "coralnest store: %s is damaged; listed the %zu keys that could be read (%s)\n",
                         file.c_str(), entries.size(), why.c_str());
            return 1;
        }
        return 0;
    }

    const std::string& key = rest[0];
    const std::string& value = rest[2];
    eng::StoreType type;
    if (!eng::parseStoreType(rest[1], type))
        return usageError("TYPE must be int, bool or string, not \"" + rest[1] + "\"");
    // Type, value and key are checked before the lock and the open, so a rejected argument leaves
    // the store untouched. number is filled for int only and is not used for the other types.
    int number = 0;
    if (type == eng::StoreType::Int && !parseInt32(value, number))
        return usageError("\"" + value + "\" is not a 32-bit integer");
    if (type == eng::StoreType::Bool && value != "true" && value != "false")
        return usageError("a bool is true or false, not \"" + value + "\"");
    if (key.empty()) return usageError("KEY must not be empty");

    // A running game would overwrite the value, or mix it into its own saves.
    DataFolderLock folderLock;
    // A nonzero result is already the exit status and is passed on unchanged.
    if (const int refused = lockForStoreCommand(folderLock, dataDir, "nothing was saved")) return refused;
    store.setKeyFilter(isKnownKeyName);
    if (!store.open(file)) {
        std::fprintf(stderr, "coralnest store: cannot open %s; nothing was saved\n", file.c_str());
        return 1;
    }
    folderLock.followStore();
    switch (type) {
        case eng::StoreType::Int: store.setIntegerForKey(key, number); break;
        case eng::StoreType::Bool: store.setBoolForKey(key, value == "true"); break;
        case eng::StoreType::String: store.setStringForKey(key, value); break;
    }
    // Read back: a set that did not land must not report success.
    bool landed = false;
    // The fallback passed to each getter differs from the wanted value, so a missing key cannot
    // look like a success: for 5 it is ~5, which is -6, and for "true" it is false. The string
    // getter is given no fallback, so hasKey tells a missing key from a saved empty string.
    switch (type) {
        case eng::StoreType::Int: landed = store.getIntegerForKey(key, ~number) == number; break;
        case eng::StoreType::Bool: landed = store.getBoolForKey(key, value != "true") == (value == "true"); break;
        case eng::StoreType::String: landed = store.hasKey(key) && store.getStringForKey(key) == value; break;
    }
    // The read-back needs the open store, so closing waits until landed is known; it happens on
    // failure too.
    store.close();
    if (!landed) {
        std::fprintf(stderr, "coralnest store: saving %s failed\n", key.c_str());
        return 1;
    }
    return 0;
}

}  // namespace host

// The store's open path on a damaged or hostile file: the bytes become the
// store file (and, after a "\n--wal--\n" marker, its write-ahead log). Whatever
// the file held, the open ends with a working store: a value set reads back.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/Store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::quietLog();
    static const std::string dir = fuzz_support::scratchDir() + "/store";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    if (ec) return 0;
    const std::string path = dir + "/coralnest.db";

    const std::string_view all(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kMarker = "\n--wal--\n";
    const std::size_t split = all.find(kMarker);
    const std::string_view db = all.substr(0, split);
    if (!fuzz_support::writeFile(path, reinterpret_cast<const unsigned char*>(db.data()), db.size())) return 0;
    if (split != std::string_view::npos) {
        const std::string_view wal = all.substr(split + kMarker.size());
        fuzz_support::writeFile(path + "-wal", reinterpret_cast<const unsigned char*>(wal.data()), wal.size());
    }

    eng::Store& store = eng::Store::instance();
    store.open(path);
    (void)store.getIntegerForKey("key-money", 500);
    (void)store.getBoolForKey("KRVX_SOUND", true);
    (void)store.getStringForKey("date-time-index0", "1/1/2024");
    for (const eng::StoreEntry& e : store.dump()) (void)store.hasKey(e.key);
    {
        eng::Store::Transaction t(store);
        store.setIntegerForKey("key-money", 1234);
        store.setIntegerForKey("key-coin", 56);
        t.commit();
    }
    if (store.getIntegerForKey("key-money", 0) != 1234 || store.getIntegerForKey("key-coin", 0) != 56) std::abort();
    store.close();
    // And it is still there after a restart.
    store.open(path);
    if (store.getIntegerForKey("key-money", 0) != 1234) std::abort();
    store.close();
    return 0;
}

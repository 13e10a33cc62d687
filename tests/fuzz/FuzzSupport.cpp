#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"

namespace fuzz_support {

void quietLog() {
    static const bool once = [] {
        // Set CORALNEST_FUZZ_LOG=1 to see what the engine says about an input.
        if (!std::getenv("CORALNEST_FUZZ_LOG")) eng::setLogToStderr(false);
        return true;
    }();
    (void)once;
}

namespace {

// Removes the folder when the fuzzer ends normally.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        std::error_code ec;
        // A memory-backed folder when there is one: the store syncs every
        // commit, and on a disk those syncs would be most of the fuzzing time
        // (and vary with whatever else the machine is writing).
        std::filesystem::path base = "/dev/shm";
        if (::access(base.c_str(), W_OK | X_OK) != 0) {
            base = std::filesystem::temp_directory_path(ec);
            if (ec) base = "/tmp";
        }
        path = base.string() + "/coralnest-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(path, ec);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::string& scratchDir() {
    static const ScratchDir dir;
    return dir.path;
}

bool writeFile(const std::string& path, const unsigned char* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size);
    return std::fclose(f) == 0 && ok;
}

}  // namespace fuzz_support

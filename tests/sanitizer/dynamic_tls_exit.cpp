// Lines up the case that made the leak check at exit crash in every program with
// a GL context (see cmake/SanitizerDefaults.cpp), without any driver: the first
// dynamic TLS block of a loaded library lands 16 bytes into a page. The program
// must then end cleanly, leak check included. Exit 77 (skipped) when this
// allocator cannot be made to line it up.

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMaxBlocks = 100000;
// Kept reachable so that they are not leaks.
void* volatile blocks[kMaxBlocks];

bool startsSixteenIntoAPage(const void* p) { return reinterpret_cast<uintptr_t>(p) % 4096 == 16; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dynamic_tls_exit LIBRARY\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "dynamic_tls_exit: %s\n", dlerror());
        return 2;
    }
    auto blockAddress = reinterpret_cast<char* (*)()>(dlsym(library, "coralnest_tls_block_address"));
    if (!blockAddress) {
        std::fprintf(stderr, "dynamic_tls_exit: %s\n", dlerror());
        return 2;
    }
    // Blocks of one size come out of the allocator one after another, one chunk
    // apart; stop when the next one starts 16 bytes into a page. The TLS block is
    // the next allocation of that size this thread makes.
    const void* previous = nullptr;
    std::ptrdiff_t step = 0;
    for (int i = 0; i < kMaxBlocks; ++i) {
        void* p = std::malloc(24);
        blocks[i] = p;
        if (previous) step = static_cast<const char*>(p) - static_cast<const char*>(previous);
        previous = p;
        if (step > 0 && startsSixteenIntoAPage(static_cast<const char*>(p) + step)) break;
    }
    const char* tls = blockAddress();
    std::printf("dynamic_tls_exit: TLS block at %p\n", static_cast<const void*>(tls));
    if (!startsSixteenIntoAPage(tls)) {
        std::printf("dynamic_tls_exit: the block did not land 16 bytes into a page; skipped\n");
        return 77;
    }
    return 0;
}

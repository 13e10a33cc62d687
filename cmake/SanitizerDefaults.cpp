// Runtime defaults of the sanitizer builds, compiled into every program they
// make, so that a test run by hand behaves as one run by ctest. Options given in
// ASAN_OPTIONS are read after these and win.
//
// intercept_tls_get_addr=0: the runtime of GCC 12 (and of clang up to 16) hooks
// __tls_get_addr to learn where each thread's dynamic TLS blocks lie. It takes a
// block that happens to start 16 bytes into a page for one with the header that
// glibc before 2.25 put in front of it, and reads the two words before the block,
// which are the allocator's own chunk header, as the block's start and size. The
// leak check at exit scans that made-up range and its tracer thread dies ("Tracer
// caught signal 11", "LeakSanitizer has encountered a fatal error"), whatever the
// program leaked or not. The GL driver's libraries carry dynamic TLS, so every
// program that makes a GL context is exposed, on whichever machine its allocations
// happen to line up that way (tests/sanitizer shows it without a driver). Without
// the hook the leak check still follows those blocks: they are heap blocks that
// each thread's TLS vector points to.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: the "ci"
# preset (optimised, warnings are errors) and the "asan" preset (debug with
# AddressSanitizer and UndefinedBehaviorSanitizer). The long runs (label
# "soak": ten minutes of play, the kill-and-restart test) run in the sanitizer
# build only. At the end each fuzz target runs a fixed number of inputs from the
# checked-in corpus with a fixed seed (the same inputs on every machine). Last,
# the site is built for the browser and played in Chromium (tools/build-web.sh,
# tools/web/browser-test.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

tools/install-packages.sh

jobs="$(nproc)"
# Tests never need a real display or sound card.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs" -LE soak

# Leaks inside the system's GL driver and SDL are not ours to fix.
export LSAN_OPTIONS="suppressions=$root/tools/lsan-suppressions.txt:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# libFuzzer targets (clang): reproducible runs from the checked-in corpus.
tools/fuzz.sh --check

# The browser build (WebAssembly, its libraries from Debian's sources, cached
# outside the tree) and the browser test in Debian's Chromium.
tools/build-web.sh build-web/site
tools/web/browser-test.sh build-web/site build-web/browser-shots
echo "test.sh: all tests passed (ci and asan, fuzz runs clean, the browser test)"

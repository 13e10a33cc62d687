#!/usr/bin/env bash
# Instructions per logic frame of the crowded sea (300 live fish, 20 nets, 40
# flying coins), counted by valgrind's callgrind: stable where timings on a
# busy machine are not. Builds the benchmarks in build-bench (Release) when
# needed and counts only inside Director::mainLoop over 300 frames.
#   tools/callgrind-frame.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORALNEST_BENCH_BUILD:-$root/build-bench}"
command -v valgrind >/dev/null || { echo "callgrind-frame: valgrind is not installed" >&2; exit 1; }
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORALNEST_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target coralnest_bench >/dev/null
out="$build/callgrind.frame.out"
SDL_AUDIODRIVER=dummy valgrind --tool=callgrind --toggle-collect='eng::Director::mainLoop(float)' \
  --callgrind-out-file="$out" "$build/bench/coralnest_bench" --benchmark_filter='^BM_LogicStepForCallgrind' \
  >/dev/null 2>"$build/callgrind.frame.log"
total=$(awk '/^(summary|totals):/ {print $2; exit}' "$out")
frames=300
echo "callgrind: $total instructions in $frames frames: $((total / frames)) instructions per logic frame"

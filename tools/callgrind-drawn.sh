#!/usr/bin/env bash
# Instructions per drawn frame (logic, draw submission and Mesa's software
# rasteriser, every thread), counted by valgrind's callgrind over 60 frames
# after the warm-up: normal play and the crowded sea (300 live fish, 20 nets,
# 40 flying coins with their trails). A stand-in for frame time that does not
# depend on the machine's load. Builds the benchmarks in build-bench (Release)
# when needed; CORALNEST_BENCH_BUILD names another build folder.
#   tools/callgrind-drawn.sh    (CORALNEST_CALLGRIND_FRAMES=PlayFrameDrawnCrowdedSea: that one only;
#                               normal play warms up for 30 s of play and takes a long while)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORALNEST_BENCH_BUILD:-$root/build-bench}"
command -v valgrind >/dev/null || { echo "callgrind-drawn: valgrind is not installed" >&2; exit 1; }
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORALNEST_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target coralnest_bench >/dev/null
frames=60
for which in ${CORALNEST_CALLGRIND_FRAMES:-PlayFrameDrawnCrowdedSea PlayFrameDrawn}; do
  out="$build/callgrind.$which.out"
  rm -f "$out" "$out".*
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen valgrind --tool=callgrind --callgrind-out-file="$out" \
    "$build/bench/coralnest_bench" --benchmark_filter="^BM_${which}ForCallgrind/" >/dev/null 2>"$out.log"
  # The dump taken when the measured frames end: its "totals:" line counts the
  # events collected for them alone, while its "summary:" line counts the whole
  # run up to that point (start-up and warm-up included).
  dump=$(ls "$out".* 2>/dev/null | grep -v '\.log$' | head -n 1)
  total=$(awk '/^totals:/ {print $2; exit}' "$dump")
  [[ -n "$total" ]] || { echo "callgrind-drawn: no totals line in $dump" >&2; exit 1; }
  echo "callgrind: $which: $total instructions in $frames frames: $((total / frames)) per frame"
done

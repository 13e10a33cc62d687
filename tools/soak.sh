#!/usr/bin/env bash
# The long soak: two hours of game time (432,000 frames) of the bot playing,
# headless and without drawing, in the sanitizer build (ASan + UBSan, leaks
# checked at exit). The game's --soak-report watches node, action, timer and
# fish counts for growth and checks the money ledger against the balances.
#
#   tools/soak.sh [FRAMES] [SEED]     (defaults: 432000 frames, seed 2016)
#
# The short version (10 minutes of game time) runs in CI as the ctest
# Soak.TenMinutesOfPlayStayBoundedAndTheMoneyLedgerBalances (label "soak").
# Output: build-soak/soak-<seed>/ (report.txt, log.txt, the data folder).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
frames="${1:-432000}"
seed="${2:-2016}"
build="${CORALNEST_SOAK_BUILD:-$root/build-soak}"

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORALNEST_SANITIZE=ON \
    -DCORALNEST_TESTS=OFF -DCORALNEST_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target coralnest

export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$root/tools/lsan-suppressions.txt:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1"

out="$build/soak-$seed"
rm -rf "$out"
mkdir -p "$out"
echo "soak: $frames frames ($((frames / 3600)) minutes of game time), seed $seed, in $out"
start=$(date +%s)
status=0
"$build/coralnest" --no-render --autoplay --sandbox-store --frames "$frames" --seed "$seed" --date 5/1/2016 \
  --data-dir "$out/data" --soak-report "$out/report.txt" 2>"$out/log.txt" || status=$?
echo "soak: ran for $(( $(date +%s) - start )) s, exit status $status"
grep -E '^(soak|autoplay: after '"$frames"')' "$out/log.txt" || true
if grep -qE 'runtime error:|AddressSanitizer|LeakSanitizer' "$out/log.txt"; then
  echo "soak: FAILED: sanitizer report in $out/log.txt" >&2
  exit 1
fi
if [[ $status -ne 0 ]] || ! grep -q "soak verdict: ok" "$out/log.txt"; then
  echo "soak: FAILED (see $out/log.txt and $out/report.txt)" >&2
  exit 1
fi
echo "soak: ok"

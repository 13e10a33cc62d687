#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz and runs each
# from the checked-in corpus under tests/fuzz/corpus.
#
#   tools/fuzz.sh --check [TARGET...]      the test command's run: a fixed seed and
#                                          a fixed number of runs per target, from
#                                          the checked-in corpus only (in name
#                                          order), so one commit gives the same
#                                          inputs on every machine
#   tools/fuzz.sh [SECONDS] [TARGET...]    open-ended search by hand (default 25 s
#                                          each, every target)
#
# In the open-ended search, new inputs go to build-fuzz/corpus/<target> (kept
# between runs, never into the checked-in corpus). A crash leaves its input in
# build-fuzz/artifacts/<target>/ and makes the script fail; reproduce it with
#   build-fuzz/tests/fuzz/fuzz_<target> build-fuzz/artifacts/<target>/crash-...
# then put the input into tests/fuzz/corpus/<target>/ together with its fix.
# Targets run two at a time (CORALNEST_FUZZ_JOBS to change).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

check=0
seconds=25
if [[ "${1:-}" == "--check" ]]; then
  check=1
  shift
elif [[ -n "${1:-}" && "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi
# Runs per target in --check mode: each takes about 15 s of one core (13-17 s
# measured, two at a time) and finds nothing on the current corpus. Measure
# again when the corpus or a target changes; never replace with a time limit.
declare -A check_runs=([plist]=25000 [fnt]=2000 [catalogue]=45000 [png]=800000 [script]=700000 [store]=4000)
check_seed="${CORALNEST_FUZZ_SEED:-20261224}"
all=(plist fnt catalogue png script store)
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=("${all[@]}")
jobs="${CORALNEST_FUZZ_JOBS:-2}"
build="${CORALNEST_FUZZ_BUILD:-$root/build-fuzz}"

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORALNEST_FUZZ=ON -DCORALNEST_TESTS=OFF -DCORALNEST_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# Leaks are reported by the sanitizer build's tests; here they would only stop the fuzzer early.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_one() {
  local t="$1"
  local work="$build/corpus/$t" art="$build/artifacts/$t"
  local limit=(-max_total_time="$seconds")
  local seeds=("$root/tests/fuzz/corpus/$t")
  mkdir -p "$art"
  if [[ $check -eq 1 ]]; then
    # A fresh, empty first folder: what the run finds is not carried into the next one.
    work="$build/check-corpus/$t"
    rm -rf "$work"
    limit=(-runs="${check_runs[$t]}" -seed="$check_seed")
    # libFuzzer orders its seeds by size, and files of one size in the order it
    # read them: from a folder that is the file system's order, which differs
    # between machines. A list sorted by name is the same everywhere.
    local list="$build/artifacts/$t.seeds"
    (cd "$root/tests/fuzz/corpus/$t" && LC_ALL=C ls -1 | LC_ALL=C sort | sed "s|^|$root/tests/fuzz/corpus/$t/|" |
      paste -sd, -) >"$list"
    seeds=(-seed_inputs="@$list")
  fi
  mkdir -p "$work"
  local log="$build/artifacts/$t.log"
  # -max_len bounds the inputs (largest seed is a few tens of kB); -rss_limit_mb
  # keeps a hostile picture header from eating the machine.
  if "$build/tests/fuzz/fuzz_$t" "$work" "${seeds[@]}" \
      "${limit[@]}" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix="$art/" -print_final_stats=1 >"$log" 2>&1; then
    local runs time
    runs="$(grep -a -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')"
    time="$(grep -a -m1 -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*')"
    echo "fuzz $t: ok (${runs:-?} runs in ${time:-$seconds} s)"
  else
    echo "fuzz $t: FAILED, see $log and $art/" >&2
    grep -a -E 'ERROR:|runtime error|SUMMARY' "$log" | head -5 >&2 || true
    return 1
  fi
}

status=0
pids=()
names=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  names+=("$t")
  if [[ ${#pids[@]} -ge $jobs ]]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status

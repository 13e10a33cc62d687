#!/usr/bin/python3
"""Interleaved before/after timing of one benchmark, for a noisy machine.

    tools/bench-ab.py BEFORE AFTER FILTER [ROUNDS] [CPUS]

BEFORE and AFTER are source trees, each with a Release benchmark build in
build-bench/ (see BENCHMARKS.md). The two programs run by turns (ABBA order),
each run five repetitions pinned to CPUS (default "0,1", two cores), from its
own tree so that each draws its own assets. Prints, for each side, the fastest,
lower quartile and median repetition, and the change of the medians.

Pick a benchmark with a fixed iteration count (the ...ForCallgrind ones) when
timing drawn frames: then every repetition draws the same frames, while a
timed run draws however many frames fit its time, and a faster build draws
further into the scene than a slower one.
"""

import json
import os
import statistics
import subprocess
import sys


def repetitions(tree, bench_filter, cpus):
    program = os.path.join(tree, "build-bench", "bench", "coralnest_bench")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    run = subprocess.run(
        ["taskset", "-c", cpus, program, "--benchmark_filter=" + bench_filter,
         "--benchmark_repetitions=5", "--benchmark_format=json"],
        cwd=tree, env=env, capture_output=True, text=True, check=True)
    return [b["real_time"] for b in json.loads(run.stdout)["benchmarks"] if b.get("run_type") == "iteration"]


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    before, after, bench_filter = sys.argv[1:4]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 8
    cpus = sys.argv[5] if len(sys.argv) > 5 else "0,1"
    times = {before: [], after: []}
    for r in range(rounds):
        for tree in (before, after) if r % 2 == 0 else (after, before):
            times[tree] += repetitions(tree, bench_filter, cpus)
    if not times[before] or not times[after]:
        sys.exit("bench-ab: no repetitions matched " + bench_filter)
    for tree, values in times.items():
        values.sort()
        print(f"{tree}: {len(values)} repetitions, fastest {values[0]:.2f}, "
              f"lower quartile {values[len(values) // 4]:.2f}, median {statistics.median(values):.2f}")
    was, now = statistics.median(times[before]), statistics.median(times[after])
    print(f"median change {100 * (now - was) / was:+.1f} %")


if __name__ == "__main__":
    main()

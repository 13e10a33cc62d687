#!/usr/bin/python3
"""Prints the budgets of the 2x art set, each with its figure, its limit and whether it holds
(figures only: nothing here fails a build).

    /usr/bin/python3 bench/art-set-budgets.py BUILD [SITE] [--runs N] [--quick]

BUILD is a build folder with coralnest (and bench/coralnest_bench for the drawn frame); SITE a
site from tools/build-web.sh (for the browser's first visit). The game runs headless at 1600x960
from the 1x set (--scale 1) and from the 2x set (--scale 2), taking turns, so that both see the
same machine; times are medians.

  first visit, pixel ratio 3   the files a phone fetches (all but the 1x art pack)   <= 16 MB
  texture memory, 2x           bytes the renderer uploaded, at most, in two minutes of play,
                               and all 2x pictures and pages together                <= 160 MB
  page side, 2x                the largest side of any 2x picture                    <= 4096
  peak RSS, 2x                 two minutes of play by the bot                        <= 320 MB
  drawn frame, 2x              the crowded sea's whole drawn frame                   <= 1x + 10 %
  start to home, home to play  --timings                                             <= 1x + 30 %
"""
import argparse
import json
import os
import statistics
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
MB = 1024 * 1024


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def run_game(binary, args):
    with tempfile.TemporaryDirectory(prefix="coralnest-budget-") as tmp:
        with open(os.path.join(tmp, "tap.txt"), "w") as f:
            f.write("200 tap 255 210\n")
        args = [a.replace("@", tmp + "/") for a in args]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        out = subprocess.run([binary, "--headless", "--size", "1600x960", "--timings", "--data-dir",
                              os.path.join(tmp, "data")] + args, capture_output=True, text=True, env=env).stdout
    timings = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0] == "timing:":
            timings[parts[1]] = float(parts[2])
    return timings


def line(name, value, unit, limit, ok, note=""):
    print("budget: %-30s %10.1f %-3s limit %-14s %s%s" % (name, value, unit, limit, "ok" if ok else "OVER",
                                                          ("  (" + note + ")") if note else ""))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("site", nargs="?")
    ap.add_argument("--runs", type=int, default=11)
    ap.add_argument("--quick", action="store_true", help="skip the two minutes of play and the drawn frame")
    args = ap.parse_args()
    game = os.path.join(args.build, "coralnest")

    if args.site:
        site = args.site
        total = sum(os.path.getsize(os.path.join(site, n)) for n in os.listdir(site))
        phone = total - os.path.getsize(os.path.join(site, "art-1x.pack"))
        desk = total - os.path.getsize(os.path.join(site, "art-2x.pack"))
        line("first visit, ratio 3", phone / 1e6, "MB", "16 MB", phone <= 16e6, "ratio 1: %.1f MB" % (desk / 1e6))

    scaled = os.path.join(ROOT, "assets-2x")
    sides, everything = 0, 0
    for name in os.listdir(scaled):
        if name.endswith(".png"):
            w, h = png_size(os.path.join(scaled, name))
            sides = max(sides, w, h)
            everything += w * h * 4
    kept = [n for n in os.listdir(os.path.join(ROOT, "assets")) if n.endswith(".png") and n not in os.listdir(scaled)]
    for name in kept:
        w, h = png_size(os.path.join(ROOT, "assets", name))
        everything += w * h * 4
    line("largest 2x page side", sides, "px", "4096 px", sides <= 4096)
    line("all 2x pictures at once", everything / MB, "MB", "160 MB", everything <= 160 * MB,
         "kept at 1x: " + ", ".join(sorted(kept)))

    first, play = {1: [], 2: []}, {1: [], 2: []}
    for _ in range(args.runs):
        for s in (1, 2):
            t = run_game(game, ["--scale", str(s), "--frames", "2"])
            first[s].append(t.get("first-home-frame-ms", float("nan")))
            t = run_game(game, ["--scale", str(s), "--frames", "203", "--script", "@tap.txt"])
            play[s].append(t.get("home-to-play-ms", float("nan")))
    for name, series in (("start to home", first), ("home to play", play)):
        a, b = statistics.median(series[1]), statistics.median(series[2])
        line(name + ", 2x", b, "ms", "1x %.1f +30%%" % a, b <= a * 1.3, "%+.0f %% against 1x" % ((b / a - 1) * 100))

    if args.quick:
        return
    for s in (1, 2):
        t = run_game(game, ["--scale", str(s), "--autoplay", "--seed", "12", "--date", "5/1/2016", "--frames", "7200"])
        rss, tex = t.get("peak-rss-mb", float("nan")), t.get("texture-peak-mb", float("nan"))
        if s == 1:
            rss1, tex1 = rss, tex
            continue
        line("peak RSS, 2x, 2 min of play", rss, "MB", "320 MB", rss <= 320, "1x: %.1f MB" % rss1)
        line("texture memory, 2x, play", tex, "MB", "160 MB", tex <= 160, "1x: %.1f MB" % tex1)

    bench = os.path.join(args.build, "bench", "coralnest_bench")
    if os.path.exists(bench):
        out = subprocess.run([bench, "--benchmark_filter=BM_PlayFrameDrawnCrowdedSeaArtSet",
                              "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
                              "--benchmark_format=json"], capture_output=True, text=True).stdout
        real, cpu, process = {}, {}, {}
        for rec in json.loads(out[out.index("{"):]).get("benchmarks", []):
            if rec.get("aggregate_name") != "median":
                continue
            s = 1 if "/1/" in rec["name"] else 2
            real[s], cpu[s] = float(rec["real_time"]), float(rec["cpu_time"])
            process[s] = float(rec.get("process_cpu_ms", "nan"))
        if 1 in real and 2 in real:
            line("drawn frame, main thread CPU", cpu[2], "ms", "1x %.2f +10%%" % cpu[1], cpu[2] <= cpu[1] * 1.1,
                 "%+.0f %%" % ((cpu[2] / cpu[1] - 1) * 100))
            line("drawn frame, process CPU", process[2], "ms", "1x %.1f +10%%" % process[1],
                 process[2] <= process[1] * 1.1, "%+.0f %%; software GL's rasterising counts here" %
                 ((process[2] / process[1] - 1) * 100))
            line("drawn frame, wall time", real[2], "ms", "1x %.1f +10%%" % real[1], real[2] <= real[1] * 1.1,
                 "%+.0f %%" % ((real[2] / real[1] - 1) * 100))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Regenerates every asset into a temporary folder and compares it with assets/, the 2x set
in assets-2x/, and the icons with desktop/icons/ and web/page/.

Everything but the PNG pictures must match byte for byte. The pictures are
compared by their pixels: same size, and each channel of each pixel within one
level of the committed one, at most 16 pixels per picture (16 per megapixel on
pages larger than that). The tolerance is for cairo's rasteriser (pixman), which picks its SIMD path by CPU and rounds a few
antialiased edge pixels one level apart on different machines; a real change to
the art moves far more pixels, or by more than one level.

Usage: check_drift.py [ROOT]    (exit status 1 with one line per drifted file)
"""
import os
import shutil
import subprocess
import sys
import tempfile

import numpy
from PIL import Image

MAX_LEVELS = 1
MAX_PIXELS = 16


def compare_png(fresh, committed):
    a = Image.open(fresh)
    b = Image.open(committed)
    if a.size != b.size:
        return f"size {a.size} against the committed {b.size}"
    pa = numpy.asarray(a.convert("RGBA"), dtype=numpy.int16)
    pb = numpy.asarray(b.convert("RGBA"), dtype=numpy.int16)
    delta = numpy.abs(pa - pb)
    worst = int(delta.max())
    moved = int(numpy.count_nonzero(delta.max(axis=2)))
    # The same share of a larger page: a 2x page has four times the edges to round.
    allowed = max(MAX_PIXELS, MAX_PIXELS * a.size[0] * a.size[1] // (1024 * 1024))
    if worst > MAX_LEVELS or moved > allowed:
        return f"{moved} pixels differ, by up to {worst} levels (allowed: {allowed} by {MAX_LEVELS})"
    if moved:
        print(f"check-drift: {os.path.basename(committed)}: {moved} pixels one level apart (within tolerance)")
    return None


def compare_folder(out, assets, label, faults):
    fresh_names = set(os.listdir(out))
    committed_names = set(n for n in os.listdir(assets) if not n.endswith(".py")) if os.path.isdir(assets) else set()
    for name in sorted(committed_names - fresh_names):
        faults.append(f"{label}{name}: committed but no longer generated")
    for name in sorted(fresh_names - committed_names):
        faults.append(f"{label}{name}: generated but not committed")
    for name in sorted(fresh_names & committed_names):
        fresh, committed = os.path.join(out, name), os.path.join(assets, name)
        with open(fresh, "rb") as f, open(committed, "rb") as g:
            if f.read() == g.read():
                continue
        fault = compare_png(fresh, committed) if name.endswith(".png") else "differs byte for byte"
        if fault:
            faults.append(f"{label}{name}: {fault}")
    return len(fresh_names)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    with tempfile.TemporaryDirectory(prefix="coralnest-assets-") as tmp:
        out, out2 = os.path.join(tmp, "assets"), os.path.join(tmp, "assets-2x")
        # The contact sheet is for looking over the art; the icons go to folders of
        # their own: nothing is written into the source tree.
        desktop, web = os.path.join(tmp, "desktop"), os.path.join(tmp, "web")
        subprocess.run([sys.executable, os.path.join(root, "tools", "assetgen", "generate.py"), "--out", out,
                        "--out-2x", out2, "--contact", os.path.join(tmp, "contact.png"),
                        "--desktop", desktop, "--web", web],
                       check=True, stdout=subprocess.DEVNULL)
        faults = []
        icons = []
        for folder, dirs, files in os.walk(desktop):
            icons += [os.path.relpath(os.path.join(folder, f), desktop) for f in files]
        for rel in sorted(icons):
            committed = os.path.join(root, "desktop", rel)
            if not os.path.exists(committed):
                faults.append(f"desktop/{rel}: generated but not committed")
            else:
                fault = compare_png(os.path.join(desktop, rel), committed)
                if fault:
                    faults.append(f"desktop/{rel}: {fault}")
        for name in sorted(os.listdir(web)):
            committed = os.path.join(root, "web", "page", name)
            if not os.path.exists(committed):
                faults.append(f"web/page/{name}: generated but not committed")
            else:
                fault = compare_png(os.path.join(web, name), committed)
                if fault:
                    faults.append(f"web/page/{name}: {fault}")
        count = compare_folder(out, os.path.join(root, "assets"), "", faults)
        count += compare_folder(out2, os.path.join(root, "assets-2x"), "assets-2x/", faults)
    for fault in faults:
        print("check-drift: " + fault)
    if faults:
        print("check-drift: assets/ or assets-2x/ is not what tools/assetgen makes; run it and commit the output",
              file=sys.stderr)
        return 1
    print(f"check-drift: the {count} generated assets match assets/ and assets-2x/, and the icons theirs")
    return 0


if __name__ == "__main__":
    sys.exit(main())

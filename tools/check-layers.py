#!/usr/bin/python3
"""Fails when a source file includes a header from an area above its own.

The areas, lowest first, and what each may include:

    engine      engine/*.h, engine/core/          (no SDL, no GL)
    platform    engine/platform/                  engine
    toolkit     toolkit/                          engine
    sea         sea/                              toolkit, engine
    savedkeys   savedkeys/                        engine
    play        play/                             savedkeys, sea, toolkit, engine
    home        home/                             play and below
    app         app/                              home and below
    diagnostics hosts/diagnostics/                app and below
    hosts       hosts/ (the rest)                 diagnostics, platform, app and below
    web         web/ (the browser host)           hosts and below
    bench       bench/ (the benchmarks)           everything

Nothing outside bench/ includes a benchmark header, so no game, host or test
ships benchmark code.

Tests under tests/<area>/ may include what that area may include, the area
itself, the platform and the shared test helpers (tests/*); tests/fixtures/
holds sample trees and is not checked. Game code (toolkit to app) never names
SDL or GL headers.

Usage: check-layers.py [ROOT]   (exit status 1 and one line per fault)
       check-layers.py ROOT --expect FILE   (passes when the faults are exactly
                                             the lines of FILE: the check's own test)
"""
import os
import re
import sys

GAME = ["toolkit", "sea", "savedkeys", "play", "home", "app"]
ALLOWED = {
    "engine": {"engine"},
    "platform": {"engine", "platform"},
    "toolkit": {"engine", "toolkit"},
    "sea": {"engine", "toolkit", "sea"},
    "savedkeys": {"engine", "savedkeys"},
    "play": {"engine", "toolkit", "sea", "savedkeys", "play"},
    "home": {"engine", "toolkit", "sea", "savedkeys", "play", "home"},
    "app": {"engine", "toolkit", "sea", "savedkeys", "play", "home", "app"},
    "diagnostics": {"engine", "toolkit", "sea", "savedkeys", "play", "home", "app", "diagnostics"},
    "hosts": {"engine", "platform", "toolkit", "sea", "savedkeys", "play", "home", "app", "diagnostics", "hosts"},
}
ALLOWED["web"] = ALLOWED["hosts"] | {"web"}
ALLOWED["bench"] = ALLOWED["web"] | {"bench"}
# Test folders and the area they test.
TEST_AREAS = {
    "engine": "engine", "render": "platform", "toolkit": "toolkit", "sea": "sea", "savedkeys": "savedkeys",
    "play": "play", "home": "home", "app": "app", "hosts": "hosts",
}
SOURCE_DIRS = ["engine", "toolkit", "sea", "savedkeys", "play", "home", "app", "hosts", "web", "bench", "tests"]
FORBIDDEN_SYSTEM = re.compile(r"^(SDL|GL|GLES|EGL)[^/]*(/|\.h)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def area_of(path):
    """The area of a repository path, or None for files outside every area."""
    parts = path.split("/")
    top = parts[0]
    if top == "engine":
        return "platform" if len(parts) > 2 and parts[1] == "platform" else "engine"
    if top == "hosts":
        return "diagnostics" if len(parts) > 2 and parts[1] == "diagnostics" else "hosts"
    if top in ALLOWED:
        return top
    return None


def allowed_for(path):
    parts = path.split("/")
    if parts[0] == "tests":
        if len(parts) > 2 and parts[1] in TEST_AREAS:
            area = TEST_AREAS[parts[1]]
            return ALLOWED[area] | {area, "platform", "tests"}, False
        return None, False  # shared helpers, fixtures and fuzz targets: free
    area = area_of(path)
    if area is None:
        return None, False
    return ALLOWED[area], area in GAME


def check(root):
    faults = []
    for top in SOURCE_DIRS:
        for dirpath, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                if rel.startswith("tests/fixtures/"):
                    continue  # sample trees, such as this check's own
                allowed, game = allowed_for(rel)
                mine = area_of(rel)
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        quoted, header = m.group(1) == '"', m.group(2)
                        if quoted and mine != "bench" and area_of(header) == "bench":
                            faults.append(f"{rel}:{number}: {header} is benchmark code, which nothing else may use")
                            continue
                        if allowed is None:
                            continue
                        if not quoted:
                            if game and FORBIDDEN_SYSTEM.match(header):
                                faults.append(f"{rel}:{number}: game code includes <{header}>")
                            continue
                        target = "tests" if header.startswith("tests/") else area_of(header)
                        if target is None or "/" not in header:
                            continue  # a file beside this one
                        if target not in allowed:
                            faults.append(f"{rel}:{number}: {header} is in {target}, above what this file may use")
    return faults


def main():
    args = sys.argv[1:]
    expect = None
    if "--expect" in args:
        at = args.index("--expect")
        expect = args[at + 1]
        del args[at:at + 2]
    root = args[0] if args else os.path.join(os.path.dirname(__file__), "..")
    faults = check(os.path.abspath(root))
    if expect is not None:
        with open(expect, encoding="utf-8") as f:
            wanted = [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]
        if faults == wanted:
            print(f"check-layers: the {len(wanted)} expected faults, no others")
            return 0
        print("check-layers: faults differ from " + expect, file=sys.stderr)
        for fault in faults:
            print(("  " if fault in wanted else "+ ") + fault)
        for fault in wanted:
            if fault not in faults:
                print("- " + fault)
        return 1
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} include(s) against the layer order", file=sys.stderr)
        return 1
    print("check-layers: every include follows the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())

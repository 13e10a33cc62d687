#!/usr/bin/env python3
"""Prints the pictures of the game's shared asset package (coralnest.data) as JSON,
[[path, start, end, first], ...], read from the package's index in the game's script
(coralnest.js); first is 1 for a picture the home menu's first frame draws (first_frame.py),
and those come first. The page hands them to its picture decoder as soon as the package
is downloaded, before the game's script has even run (web/page/page.js).

    tools/web/shared-pictures.py build-web/coralnest.js
"""
import json
import re
import sys

from first_frame import flag


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    script = open(sys.argv[1], encoding="utf-8").read()
    found = re.search(r'loadPackage\((\{"files":\[.*?\],"remote_package_size":\d+[^)]*\})\)', script)
    if not found:
        print(f"shared-pictures: no package index in {sys.argv[1]}", file=sys.stderr)
        return 1
    index = json.loads(found.group(1))
    pictures = [[f["filename"], f["start"], f["end"], flag(f["filename"])]
                for f in index["files"] if f["filename"].endswith(".png")]
    pictures.sort(key=lambda picture: -picture[3])
    total = index["remote_package_size"]
    if any(not (0 <= start < end <= total) for _, start, end, _ in pictures):
        print("shared-pictures: the package index has a picture outside the package", file=sys.stderr)
        return 1
    print(json.dumps(pictures, separators=(",", ":")))
    return 0


if __name__ == "__main__":
    sys.exit(main())

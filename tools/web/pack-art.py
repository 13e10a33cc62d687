#!/usr/bin/python3
"""Packs the two art sets for the browser: art-1x.pack (the 1x art, into /assets) and
art-2x.pack (the 2x set, into /assets-2x). The art is every name the 2x set holds; what both
sets share (sounds, texts, the pictures kept at 1x) is in coralnest.data. The page fetches the
pack the screen asks for and writes its files into the game's file system before the game starts,
and the other pack only when the screen changes to it.

The page's worker decodes a pack's pictures in the pack's order while the game starts, so the
pages the home menu (the first scene) draws come first; until its first frame is drawn, only the
pictures that frame draws (first_frame.py).

A pack: a 4-byte little-endian length, that many bytes of JSON [[path, size, first], ...] (first:
1 for a picture of the first frame, else 0), then the files back to back in that order.

Usage: pack-art.py ROOT OUT    (prints "art-1x <bytes>" and "art-2x <bytes>")
"""
import json
import os
import struct
import sys

from first_frame import flag

# The home menu's pages, the one its first frame draws before the others.
FIRST = ["home-menu.png", "item.png", "font-normal.png"]


def pack(files, out_path):
    index = [[dest, os.path.getsize(src), flag(dest)] for src, dest in files]
    head = json.dumps(index, separators=(",", ":")).encode("utf-8")
    with open(out_path, "wb") as out:
        out.write(struct.pack("<I", len(head)))
        out.write(head)
        for src, _ in files:
            with open(src, "rb") as f:
                out.write(f.read())
    return os.path.getsize(out_path)


def main():
    root, out = sys.argv[1], sys.argv[2]
    scaled = os.path.join(root, "assets-2x")
    names = sorted(os.listdir(scaled), key=lambda n: (FIRST.index(n) if n in FIRST else len(FIRST), n))
    missing = [n for n in names if not os.path.isfile(os.path.join(root, "assets", n))]
    if missing:
        sys.exit("pack-art: in the 2x set but not in the 1x one: " + ", ".join(missing))
    for scale, folder, dest in (("1x", os.path.join(root, "assets"), "/assets"), ("2x", scaled, "/assets-2x")):
        size = pack([(os.path.join(folder, n), dest + "/" + n) for n in names], os.path.join(out, "art-%s.pack" % scale))
        print("art-%s %d" % (scale, size))


if __name__ == "__main__":
    main()
